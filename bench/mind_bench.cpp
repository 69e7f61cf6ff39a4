// The time the computer player's mind takes to decide a piece, on fields a game of its own
// leaves, with and without the next piece: the median and the 99th percentile of the single
// decisions (one thread), besides the benchmark's mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "mind_sim.h"

namespace {

// Fields of a long game, stack heights from empty to high as play brings them.
const std::vector<SeenPlayer>& Fields() {
  static const std::vector<SeenPlayer> fields =
      PlayMindGame({0.15, 4, true, 0}, 17, 3000, true).Seen;
  return fields;
}

void DecidePiece(benchmark::State& state) {
  const bool withNext = state.range(0) != 0;
  const std::vector<SeenPlayer>& fields = Fields();
  std::vector<int64_t> times;
  size_t n = 0;
  for (auto _ : state) {
    SeenPlayer seen = fields[n++ % fields.size()];
    seen.PreviewOn = withNext;
    if (!withNext) seen.NextKind.reset();
    Mind mind({0, 1, withNext, 0}, 1);
    benchmark::DoNotOptimize(mind.Next(seen));
    times.push_back(mind.LastDecisionNs());
  }
  std::sort(times.begin(), times.end());
  if (times.empty()) return;
  state.counters["median_us"] = static_cast<double>(times[times.size() / 2]) / 1000.0;
  state.counters["p99_us"] = static_cast<double>(times[times.size() * 99 / 100]) / 1000.0;
  state.counters["fields"] = static_cast<double>(fields.size());
}
BENCHMARK(DecidePiece)->Arg(0)->Arg(1)->ArgName("next")->Unit(benchmark::kMicrosecond);

}  // namespace
