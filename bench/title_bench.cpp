// The title's drops must cost next to nothing beside the clock step each one waits for. The host
// here lets a hundredth pass with every clock read, so the wait ends at its first question.
#include <benchmark/benchmark.h>

#include "game/key_dispatch.h"
#include "game/players.h"
#include "hosts/common/disk_high_score_file.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "screens/title_board.h"
#include "screens/title_screen.h"
#include "shell/info_lines.h"

namespace {

class SwiftClockHost : public DiskHost {
 public:
  bool KeyWaiting() override { return false; }
  uint8_t ReadKey() override { return 0; }
  bool BothShiftsHeld() override { return false; }
  bool InsertToggle() override { return false; }
  TimeOfDay GetTimeOfDay() override {
    ++hundredths_;
    const int64_t h = hundredths_ % 8640000;
    return {static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
            static_cast<int>(h / 100 % 60), static_cast<int>(h % 100)};
  }
  Date GetDate() override { return {2000, 1, static_cast<int>(1 + hundredths_ / 8640000 % 28)}; }
  void ToneOn(int) override {}
  void ToneOff() override {}
  void Bell() override {}
  int64_t FreeMemory() override { return 0; }
  void Shutdown() override {}

 private:
  int64_t hundredths_ = 0;
};

// One drop: the upward search, the marks on the board, the piece image, the click and the wait.
void DropOneTitlePiece(benchmark::State& state) {
  SwiftClockHost host;
  SetHost(&host);
  SetVideoMode(GraphicsMode);
  ResetTitleBoard();
  int n = 0;
  for (auto _ : state) {
    const TitleDrop& drop = TitleDrops[n];
    DropTitlePiece(drop.Kind, drop.Rotation, drop.Column);
    if (++n == TitleDropCount) {
      n = 0;
      ResetTitleBoard();
    }
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(DropOneTitlePiece);

// The whole title: the six lines, 187 drops, the gap copy and the copy of page 0 to page 1.
void DrawWholeTitle(benchmark::State& state) {
  SwiftClockHost host;
  SetHost(&host);
  BuildInfoLines();
  SetVideoMode(GraphicsMode);
  for (auto _ : state) {
    LastChar = 255;
    DrawTitle();
    benchmark::ClobberMemory();
  }
  state.counters["per_drop"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * TitleDropCount,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  SetHost(nullptr);
}
BENCHMARK(DrawWholeTitle)->Unit(benchmark::kMicrosecond);

}  // namespace
