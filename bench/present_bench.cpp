/*
 * Times how long the screen held in the global Video takes to become 32-bit pixels: a full
 * graphics frame, a full text frame, and a graphics frame in which one block moved. Each benchmark
 * fills Video before its timed loop, so only presenting is measured in the first two. They redraw
 * everything through PresentScreen, while the last keeps one ChangedRowsPresenter across
 * iterations.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/video/present.h"
#include "pc/video/present_changes.h"
#include "pc/video/video.h"

namespace {

void FillGraphics() {
  SetVideoMode(GraphicsMode);
  // A fixed start value gives every run the same picture, so timings stay comparable.
  uint32_t h = 12345;
  for (auto& plane : Video.Planes)
    for (auto& b : plane) {
      h = h * 1103515245u + 12345u;
      // The upper bits are taken because the low bits of such a generator repeat after short
      // periods.
      b = static_cast<uint8_t>(h >> 16);
    }
}

void FillText() {
  SetVideoMode(TextMode);
  for (int row = 0; row < TextRows; ++row)
    for (int column = 0; column < TextColumns; ++column)
      WriteTextCell(column, row, static_cast<uint8_t>(row * TextColumns + column),
                    static_cast<uint8_t>(column * 7 + row));
}

void PresentGraphicsFrame(benchmark::State& state) {
  FillGraphics();
  std::vector<uint32_t> frame(MaxFrameWidth * MaxFrameHeight);
  for (auto _ : state) {
    PresentScreen(Video, frame.data(), PixelLayout{}, 0);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PresentGraphicsFrame)->Unit(benchmark::kMicrosecond);

void PresentTextFrame(benchmark::State& state) {
  FillText();
  std::vector<uint32_t> frame(MaxFrameWidth * MaxFrameHeight);
  uint32_t t = 0;
  for (auto _ : state) {
    PresentScreen(Video, frame.data(), PixelLayout{}, t);
    t += 7;
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PresentTextFrame)->Unit(benchmark::kMicrosecond);

// One piece moved: a block of 16 x 16 pixels leaves its place for the one a row of blocks lower,
// the frame kept and only the scanlines written drawn again.
void PresentGraphicsPieceMove(benchmark::State& state) {
  FillGraphics();
  ChangedRowsPresenter presenter;
  presenter.Present(Video, PixelLayout{}, 0);
  int top = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    // The modulo keeps next + 15 below GraphicsHeight, so the writes stay inside the picture.
    const int next = (top + 16) % (GraphicsHeight - 16);
    for (int line = 0; line < 16; ++line)
      for (auto& plane : Video.Planes) {
        plane[static_cast<size_t>((top + line) * BytesPerScanline + 30)] ^= 0xFF;
        plane[static_cast<size_t>((next + line) * BytesPerScanline + 30)] ^= 0xFF;
      }
    top = next;
    presenter.Present(Video, PixelLayout{}, 0);
    for (const RowSpan& span : presenter.Spans()) rows += span.Count;
    benchmark::DoNotOptimize(presenter.Frame());
    benchmark::ClobberMemory();
  }
  // kAvgIterations divides the sum by the iterations, giving the rows redrawn per move.
  state.counters["frame_rows"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PresentGraphicsPieceMove)->Unit(benchmark::kMicrosecond);

}  // namespace
