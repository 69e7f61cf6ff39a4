/*
 * Draws text over a screen of known bytes and checks pixels inside the text box against the font
 * bitmap, and raw plane bytes outside it against a copy. The order is fixed: FillScreenWithPattern
 * sets the graphics mode and overwrites the global Video.Planes, so the copy has to come after the
 * fill and before PrintAt. Separate tests cover empty text, equal colours and the change counter.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "graphics/screen.h"
#include "pc/video/fonts.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

TEST(PrintAt, EmptyTextLeavesTheScreenAlone) {
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  PrintAt("", 10, 5, 14, 1, 0);
  EXPECT_TRUE(*before == Video.Planes);
}

struct PrintCase {
  const char* Name;
  std::string Text;
  int Column, row, foreground, background, page;
};

void PrintTo(const PrintCase& c, std::ostream* os) {
  *os << c.Name << " {" << Quoted(c.Text) << " at " << c.Column << "," << c.row << ", colours "
      << c.foreground << " on " << c.background << ", page " << c.page << "}";
}

class PrintAtCells : public testing::TestWithParam<PrintCase> {};

// Every pixel of the box is the glyph's bit in foreground or background, and nothing outside
// the box (on either page) changes.
TEST_P(PrintAtCells, DrawsOpaqueGlyphsInABoxAsWideAsTheText) {
  const PrintCase& c = GetParam();
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  PrintAt(c.Text, c.Column, c.row, c.foreground, c.background, c.page);

  const int left = c.Column * 8;
  const int right = left + static_cast<int>(c.Text.size()) * 8;  // exclusive
  const int top = c.row * 14;
  for (int y = top; y < top + 14; ++y) {
    for (int x = left; x < right; ++x) {
      // The cast keeps bytes from 0x80 up usable as an index: where char is signed, 0x84 would
      // otherwise be -124 and read in front of the font table.
      const uint8_t character = static_cast<uint8_t>(c.Text[(x - left) / 8]);
      // Bit 7 of a glyph line is its leftmost pixel. As left is a multiple of 8, x % 8 is also the
      // column inside the glyph: x = 26 gives 2, so bit 5 is tested.
      const bool lit = (Font8x14[character][y - top] >> (7 - x % 8) & 1) != 0;
      ASSERT_EQ(PixelIndex(x, y, c.page), lit ? c.foreground : c.background)
          << "pixel " << x << "," << y;
    }
  }
  for (int k = 0; k < PlaneCount; ++k) {
    for (int o = 0; o < PlaneSize; ++o) {
      const int page = o / PageOffset;
      const int y = (o % PageOffset) / BytesPerScanline;
      const int b = (o % PageOffset) % BytesPerScanline;
      const bool inBox = page == c.page && y >= top && y < top + 14 && b >= c.Column &&
                         b < c.Column + static_cast<int>(c.Text.size());
      if (!inBox) {
        ASSERT_EQ(Video.Planes[k][o], (*before)[k][o]) << "plane " << k << " at " << o;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintAtCells,
                         testing::Values(PrintCase{"Colours", "Ab9", 3, 2, 14, 1, 0},
                                         PrintCase{"Umlauts", "\x84\x94\x81\xE1", 40, 24, 15, 8, 0},
                                         PrintCase{"ForegroundIsBackground", "Hallo", 0, 0, 6, 6,
                                                   0},
                                         PrintCase{"ControlBytesAreGlyphs",
                                                   std::string("a\r\nb\a", 5), 70, 10, 10, 0, 0},
                                         PrintCase{"LastColumns", "xyz", 77, 12, 0, 15, 0},
                                         PrintCase{"PageOne", "Greeting", 20, 20, 12, 2, 1}),
                         CaseName<PrintCase>);

// The control-byte case above only proves something if those glyphs have pixels.
TEST(PrintAt, ControlByteGlyphsAreNotBlank) {
  for (uint8_t code : {uint8_t{7}, uint8_t{10}, uint8_t{13}}) {
    int bits = 0;
    // ORing the lines leaves 0 only if the whole glyph is blank.
    for (uint8_t line : Font8x14[code]) bits |= line;
    EXPECT_NE(bits, 0) << "code " << int{code};
  }
}

TEST(PrintAt, ForegroundEqualToBackgroundLeavesAPlainBox) {
  FillScreenWithPattern();
  PrintAt("WWW", 5, 5, 9, 9, 0);
  // Row 5 starts at scanline 5 * 14 = 70 and column 5 at pixel 5 * 8 = 40; three characters are 24
  // pixels wide.
  for (int y = 70; y < 84; ++y)
    for (int x = 40; x < 64; ++x) ASSERT_EQ(PixelIndex(x, y), 9) << x << "," << y;
}

TEST(PrintAt, MarksTheScreenChanged) {
  SetVideoMode(GraphicsMode);
  // Read after SetVideoMode, so a change counted by the mode switch cannot satisfy the test.
  const uint32_t before = Video.Changes;
  PrintAt("1", 0, 0, 15, 0, 0);
  EXPECT_NE(Video.Changes, before);
}

}  // namespace
