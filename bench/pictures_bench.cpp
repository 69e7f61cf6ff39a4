#include <benchmark/benchmark.h>

#include "graphics/pictures.h"
#include "pc/video/video.h"

namespace {

// Once per game, before play starts: the whole game screen from its packed stream.
void UnpackGameScreen(benchmark::State& state) {
  SetVideoMode(GraphicsMode);
  for (auto _ : state) {
    UnpackBackground();
    benchmark::DoNotOptimize(Video.Planes[3][27999]);
  }
  state.SetBytesProcessed(state.iterations() * BackgroundPictureSize);
}
BENCHMARK(UnpackGameScreen);

// The full counter column of both players, as after a Nastarovje.
void DrawBothCounters(benchmark::State& state) {
  SetVideoMode(GraphicsMode);
  for (auto _ : state) {
    DrawCounter(1, 14);
    DrawCounter(2, 14);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawBothCounters);

}  // namespace
