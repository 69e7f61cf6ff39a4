// Reads text back from the graphics screen: whether a run of cells shows the given characters in
// the given colours, as PrintAt would have left them.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "graphics/screen.h"
#include "pc/video/fonts.h"
#include "pc/video/video.h"

// The leftmost pixel of a byte is bit 7, so x = 10 reads byte 1, bit 5. Plane k supplies bit k of
// the colour: set bits in planes 0 and 1 alone give colour 3.
inline int ScreenPixel(int x, int y, int page) {
  const int offset = page * PageOffset + y * BytesPerScanline + x / 8;
  const int bit = 7 - x % 8;
  int index = 0;
  for (int k = 0; k < PlaneCount; ++k) index |= ((Video.Planes[k][offset] >> bit) & 1) << k;
  return index;
}

// Column and row count text cells from 0. Background pixels are compared too, so a blank proves
// that its cell is filled with the background colour. Stops at the first wrong pixel and reports
// it; empty text succeeds.
inline ::testing::AssertionResult ShowsText(std::string_view text, int column, int row,
                                            int foreground, int background, int page = 0) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast keeps codes above 127, such as 0x84, from becoming negative indexes where char is
    // signed.
    const uint8_t* glyph = Font8x14[static_cast<uint8_t>(text[i])];
    for (int line = 0; line < GraphicsCellHeight; ++line)
      for (int bit = 0; bit < TextCellWidth; ++bit) {
        const int x = (column + static_cast<int>(i)) * TextCellWidth + bit;
        const int y = row * GraphicsCellHeight + line;
        const int want = (glyph[line] >> (7 - bit)) & 1 ? foreground : background;
        const int got = ScreenPixel(x, y, page);
        if (got != want)
          return ::testing::AssertionFailure()
                 << "\"" << text << "\" at (" << column << "," << row << "): character " << i
                 << " pixel " << bit << "," << line << " is colour " << got << ", not " << want;
      }
  }
  return ::testing::AssertionSuccess();
}
