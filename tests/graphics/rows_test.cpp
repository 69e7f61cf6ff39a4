/*
 * Shifts a player's field down by one block row and checks the plane bytes, predicting them from a
 * copy taken before the shift. The pattern makes neighbouring bytes differ, so a copy from the
 * wrong place or past the field's edge shows up.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "graphics/screen.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

struct ShiftCase {
  const char* Name;
  int Row, player, firstByte;
};

void PrintTo(const ShiftCase& c, std::ostream* os) {
  *os << c.Name << " {row " << c.Row << ", player " << c.player << ", field from byte "
      << c.firstByte << "}";
}

class ShiftRows : public testing::TestWithParam<ShiftCase> {};

// Scanlines 52 to 13 * row + 51 of the 20 field bytes take the picture 13 scanlines higher; row 0
// (scanlines 39 to 51), the frame and everything else keep theirs.
TEST_P(ShiftRows, MovesTheRowsAboveDownOneBlockRow) {
  const ShiftCase& c = GetParam();
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  ShiftRowsDown(c.Row, c.player);
  // Row 19 ends at scanline 298 and row 1 at 64; 0 lies below the first target scanline, 52, so
  // for row 0 no byte counts as moved.
  const int lastTarget = c.Row == 0 ? 0 : 13 * c.Row + 51;
  for (int k = 0; k < PlaneCount; ++k) {
    for (int o = 0; o < PlaneSize; ++o) {
      const int y = o / BytesPerScanline;
      const int b = o % BytesPerScanline;
      const bool moved = y >= 52 && y <= lastTarget && b >= c.firstByte && b < c.firstByte + 20;
      // The source is read from the copy, so a shift that overwrites scanlines before copying them
      // on fails here; y >= 52 keeps the index from going negative.
      const uint8_t expected = moved ? (*before)[k][o - 13 * BytesPerScanline] : (*before)[k][o];
      ASSERT_EQ(Video.Planes[k][o], expected) << "plane " << k << " byte " << b << " line " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftRows,
                         testing::Values(ShiftCase{"BottomRowPlayer1", 19, 1, 8},
                                         ShiftCase{"BottomRowPlayer2", 19, 2, 52},
                                         ShiftCase{"RowOne", 1, 1, 8},
                                         ShiftCase{"MiddleRow", 7, 2, 52},
                                         ShiftCase{"RowZeroChangesNothing", 0, 1, 8}),
                         CaseName<ShiftCase>);

TEST(ShiftRowsDown, RowZeroKeepsItsPictureAfterTheShift) {
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  ShiftRowsDown(19, 1);
  for (int y = 39; y < 52; ++y)
    for (int b = 8; b < 28; ++b)
      for (int k = 0; k < PlaneCount; ++k) {
        ASSERT_EQ(Video.Planes[k][Offset(b, y)], (*before)[k][Offset(b, y)]);
        // Row 0's picture is copied, not moved, so it now also stands in scanlines 52 to 64.
        ASSERT_EQ(Video.Planes[k][Offset(b, y + 13)], (*before)[k][Offset(b, y)]);
      }
}

}  // namespace
