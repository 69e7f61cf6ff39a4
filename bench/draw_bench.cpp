/*
 * Times the drawing primitives one by one in graphics mode: drawing and erasing a piece image,
 * moving rows down and printing a short text. Each benchmark sets the video mode before its timed
 * loop, so that cost is left out, and ClobberMemory makes the compiler treat the writes of every
 * pass as needed.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/screen.h"
#include "pc/video/video.h"

namespace {

// A T piece as the piece images hold it: four blocks of 2 bytes x 13 scanlines, body in planes
// 0, 1 and 3, shade in planes 0 and 1, nothing in plane 2.
std::vector<uint8_t> TPiece() {
  std::vector<uint8_t> image(PieceImageBytes, 0);
  const int blocks[4][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}};
  for (const auto& block : blocks)
    for (int j = 0; j < BlockHeight; ++j)
      for (int half = 0; half < 2; ++half) {
        const int at = (block[0] * BlockHeight + j) * PieceImageWidth + block[1] * 2 + half;
        const int plane = PieceImageHeight * PieceImageWidth;
        image[at] = 0xFF;
        // In the upper 11 scanlines a block's right byte has four pixels in planes 0, 1 and 3, two
        // in planes 0 and 1, and two in plane 0 alone.
        image[plane + at] = half == 1 ? 0xFC : 0xFF;
        image[3 * plane + at] = j >= 11 ? 0x00 : (half == 1 ? 0xF0 : 0xFF);
      }
  return image;
}

void DrawSpriteT(benchmark::State& state) {
  SetVideoMode(GraphicsMode);
  const auto image = TPiece();
  for (auto _ : state) {
    DrawSprite(14, 39, image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(DrawSpriteT);

void EraseSpriteT(benchmark::State& state) {
  SetVideoMode(GraphicsMode);
  const auto image = TPiece();
  for (auto _ : state) {
    EraseSprite(14, 39, image.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(EraseSpriteT);

void ShiftRowsDownBottom(benchmark::State& state) {
  SetVideoMode(GraphicsMode);
  for (auto _ : state) {
    ShiftRowsDown(19, 1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ShiftRowsDownBottom);

void PrintAtTenCharacters(benchmark::State& state) {
  SetVideoMode(GraphicsMode);
  for (auto _ : state) {
    PrintAt("Punkte: 42", 2, 22, 15, 8, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PrintAtTenCharacters);

}  // namespace
