// A frame as the window shows it when drawn on the CPU: the screen turned into pixels and scaled
// into the window, whole or only where a falling piece changed it. Each benchmark first checks
// that redoing only the changed rows gives the same window as redoing all of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_game.h"
#include "game/key_bindings.h"
#include "game/piece_drawing.h"
#include "game/players.h"
#include "game/sequence.h"
#include "hosts/sdl/sharp_scaler.h"
#include "pc/dos/random.h"
#include "pc/video/present.h"
#include "pc/video/present_changes.h"
#include "pc/video/video.h"

namespace {

StillHost TheHost;

// Player 1's piece one row further down, back to the top from the bottom.
void StepPiece() {
  HidePiece(1);
  PlayerState& p = Player(1);
  p.Row = static_cast<int16_t>(p.Row >= 15 ? 0 : p.Row + 1);
  ShowPiece(1);
}

struct Window {
  int Width;
  int Height;
  std::vector<uint32_t> Pixels;
  SharpScaler Scaler;
  ChangedRowsPresenter Presenter;
  std::vector<RowBand> Bands;
  std::vector<uint32_t> Frame = std::vector<uint32_t>(MaxFrameWidth * MaxFrameHeight);

  Window(int w, int h) : Width(w), Height(h), Pixels(static_cast<size_t>(w) * h) {}

  // What the host does for one frame (or, not onlyChanged, what it did before it kept the frame:
  // all of it turned into pixels and scaled); returns how many window rows were redone.
  int Present(bool onlyChanged) {
    if (!onlyChanged) {
      const FrameSize size = PresentScreen(Video, Frame.data(), PixelLayout{}, 0);
      Scaler.ScaleChanged(Frame.data(), size.Width, size.Height, Pixels.data(), Width, Width,
                          Height, nullptr, Bands);
    } else {
      const FrameSize size = Presenter.Present(Video, PixelLayout{}, 0);
      Scaler.ScaleChanged(Presenter.Frame(), size.Width, size.Height, Pixels.data(), Width, Width,
                          Height, Presenter.Whole() ? nullptr : Presenter.Changed().data(), Bands);
    }
    int rows = 0;
    for (const RowBand& band : Bands) rows += band.Count;
    return rows;
  }
};

bool ChangedRowsGiveTheWholeFrame(int width, int height) {
  StartBenchGame(TheHost, 0);
  Window partial(width, height);
  Window whole(width, height);
  partial.Present(true);
  for (int step = 0; step < 40; ++step) {
    StepPiece();
    if (step % 7 == 3) Video.Planes[2][static_cast<size_t>(step * 977 % 28000)] ^= 0x5A;
    partial.Present(true);
    whole.Present(false);
    if (partial.Pixels != whole.Pixels) return false;
  }
  return true;
}

void WindowFrameWhole(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width * 3 / 4;
  StartBenchGame(TheHost, 0);
  Window window(width, height);
  for (auto _ : state) {
    window.Present(false);
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(WindowFrameWhole)->Arg(640)->Arg(1280)->Unit(benchmark::kMicrosecond);

void WindowFramePieceStep(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width * 3 / 4;
  if (!ChangedRowsGiveTheWholeFrame(width, height)) {
    state.SkipWithError("redoing the changed rows gives another window than redoing all");
    return;
  }
  StartBenchGame(TheHost, 0);
  Window window(width, height);
  window.Present(false);
  int64_t rows = 0;
  for (auto _ : state) {
    StepPiece();
    rows += window.Present(true);
    benchmark::ClobberMemory();
  }
  state.counters["window_rows"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
  SetHost(nullptr);
}
BENCHMARK(WindowFramePieceStep)->Arg(640)->Arg(1280)->Unit(benchmark::kMicrosecond);

}  // namespace
