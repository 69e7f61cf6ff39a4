/*
 * Checks a dashed vertical line that is drawn into plane 1 of the first page and later taken away
 * again. The table-driven test compares all plane bytes with a snapshot taken before the draw,
 * then the save area, then the screen after the restore. The plain tests look at pixel colours, at
 * both players' lines at once and at a line over other pixels. A restore needs an earlier draw for
 * the same player, since it puts back the bytes which that draw saved.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "graphics/screen.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

struct GuideCase {
  const char* Name;
  int Player, byteColumn, startBlockRow;
  int FirstScanline, count;  // the scanlines treated
};

void PrintTo(const GuideCase& c, std::ostream* os) {
  *os << c.Name << " {player " << c.Player << ", byte column " << c.byteColumn
      << ", from block row " << c.startBlockRow << ", scanlines " << c.FirstScanline << " and "
      << c.count << " on}";
}

class GuideMarks : public testing::TestWithParam<GuideCase> {};

// Drawing saves every covered plane 1 byte, sets bits 0 and 1 on every second scanline from the
// first, and touches nothing else; restoring puts the whole screen back.
TEST_P(GuideMarks, DrawSavesAndLightsThenRestorePutsBack) {
  const GuideCase& c = GetParam();
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  GuideMark(c.Player, c.byteColumn, c.startBlockRow, GuideMarkDraw);

  const auto& save = GuideLineSave[c.Player == 1 ? 0 : 1];
  for (int k = 0; k < PlaneCount; ++k) {
    for (int o = 0; o < PlaneSize; ++o) {
      const int y = o / BytesPerScanline;
      // The line lives in plane 1 of the first page, in one byte column; a byte outside that strip
      // must keep its old value.
      const bool covered = k == 1 && o < PageOffset && o % BytesPerScanline == c.byteColumn &&
                           y >= c.FirstScanline && y < c.FirstScanline + c.count;
      uint8_t expected = (*before)[k][o];
      if (covered && (y - c.FirstScanline) % 2 == 0) expected |= 0x03;
      ASSERT_EQ(Video.Planes[k][o], expected) << "plane " << k << " line " << y;
    }
  }
  // The unlit scanlines in between are saved too, so the save area is indexed by distance from the
  // first scanline, not by lit line.
  for (int n = 0; n < c.count; ++n)
    ASSERT_EQ(save[n], (*before)[1][Offset(c.byteColumn, c.FirstScanline + n)]) << n;

  GuideMark(c.Player, c.byteColumn, c.startBlockRow, 0);
  EXPECT_TRUE(*before == Video.Planes);
}

// A block row is 13 scanlines: row 5 starts at 65 and its 234 lines end at 298, as do the 13 from
// row 22. Row 23 starts at 299 and still gets one line.
INSTANTIATE_TEST_SUITE_P(Cases, GuideMarks,
                         testing::Values(GuideCase{"OnTheFloor", 1, 26, 23, 299, 1},
                                         GuideCase{"FromSpawnRow", 2, 58, 5, 65, 234},
                                         GuideCase{"LastFieldRow", 1, 8, 22, 286, 13}),
                         CaseName<GuideCase>);

TEST(GuideMark, FromBlockRowFiveLightsTheOddScanlinesOnBlack) {
  SetVideoMode(GraphicsMode);
  GuideMark(1, 14, 5, GuideMarkDraw);
  int lit = 0;
  for (int y = 0; y < GraphicsHeight; ++y) {
    const uint8_t b = Video.Planes[1][Offset(14, y)];
    if (b != 0) {
      ++lit;
      EXPECT_EQ(b, 0x03);
      EXPECT_TRUE(y >= 65 && y <= 297 && y % 2 == 1) << y;
    }
  }
  EXPECT_EQ(lit, 117);
  EXPECT_EQ(PixelIndex(14 * 8 + 6, 65), 2);
  EXPECT_EQ(PixelIndex(14 * 8 + 7, 297), 2);
  EXPECT_EQ(PixelIndex(14 * 8 + 5, 65), 0);
}

TEST(GuideMark, EachPlayerRestoresFromItsOwnSaveArea) {
  SetVideoMode(GraphicsMode);
  Video.Planes[1][Offset(10, 65)] = 0x80;
  Video.Planes[1][Offset(60, 65)] = 0x40;
  GuideMark(1, 10, 5, GuideMarkDraw);
  GuideMark(2, 60, 5, GuideMarkDraw);
  GuideMark(1, 10, 5, 2);  // any mode but drawing restores
  EXPECT_EQ(Video.Planes[1][Offset(10, 65)], 0x80);
  // Player 2's line is still up: 0x40 | 0x03 = 0x43.
  EXPECT_EQ(Video.Planes[1][Offset(60, 65)], 0x43);
  GuideMark(2, 60, 5, 0);
  EXPECT_EQ(Video.Planes[1][Offset(60, 65)], 0x40);
}

TEST(GuideMark, PieceOverTheLineKeepsItAndRestoreTakesItAway) {
  SetVideoMode(GraphicsMode);
  Video.Planes[0][Offset(20, 91)] = 0xFF;  // a landed blue block under the line
  GuideMark(2, 20, 7, GuideMarkDraw);
  // Plane 0 gives 1 and the line in plane 1 adds 2, so the pixel shows 3 until the restore clears
  // plane 1 again.
  EXPECT_EQ(PixelIndex(20 * 8 + 7, 91), 3);
  GuideMark(2, 20, 7, 0);
  EXPECT_EQ(PixelIndex(20 * 8 + 7, 91), 1);
}

}  // namespace
