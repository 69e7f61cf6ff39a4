// Helpers for tests of the drawing operations: a screen filled with a known pattern, and pixel
// and byte access in the game's own coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "pc/video/video.h"

using Planes = std::array<std::array<uint8_t, PlaneSize>, PlaneCount>;

// A byte that differs between neighbouring offsets and between planes, and is never 0.
inline uint8_t PatternByte(int plane, int offset) {
  const uint32_t h =
      static_cast<uint32_t>(offset) * 2654435761u + static_cast<uint32_t>(plane) * 40503u;
  const uint8_t v = static_cast<uint8_t>(h >> 24);
  return v == 0 ? 0x5A : v;
}

// Switches to the graphics screen and fills both pages of every plane with the pattern.
inline void FillScreenWithPattern() {
  SetVideoMode(GraphicsMode);
  for (int k = 0; k < PlaneCount; ++k)
    for (int o = 0; o < PlaneSize; ++o) Video.Planes[k][o] = PatternByte(k, o);
}

inline std::unique_ptr<Planes> SnapshotPlanes() {
  return std::make_unique<Planes>(Video.Planes);
}

inline int Offset(int byteColumn, int scanline, int page = 0) {
  return page * PageOffset + scanline * BytesPerScanline + byteColumn;
}

inline int PixelIndex(int x, int y, int page = 0) {
  const int offset = Offset(x / 8, y, page);
  const int bit = 7 - x % 8;
  int index = 0;
  for (int k = 0; k < PlaneCount; ++k) index |= ((Video.Planes[k][offset] >> bit) & 1) << k;
  return index;
}
