// The stored drops must tile the screen around the title diamond: every drop on free cells, inside
// the board, and together covering rows 1 to 24 but for the two cells the gap copy fills.
#include <gtest/gtest.h>

#include "game/pieces.h"
#include "screens/title_board.h"
#include "shell/info_lines.h"

namespace {

bool Reserved(int column, int row) {
  const int k = row - TitleMaskFirstRow;
  return k >= 0 && k < TitleMaskRows && column >= TitleMaskFirstColumn(k) &&
         column <= TitleMaskLastColumn(k);
}

TEST(TitleBoard, MaskReservesTheDiamondAroundTheCentre) {
  const struct {
    int row, first, last;
  } rows[] = {{8, 14, 26}, {9, 12, 28}, {10, 10, 30}, {11, 8, 32},  {12, 6, 34},
              {13, 6, 34}, {14, 8, 32}, {15, 10, 30}, {16, 12, 28}, {17, 14, 26}};
  for (const auto& r : rows) {
    EXPECT_EQ(TitleMaskFirstColumn(r.row - TitleMaskFirstRow), r.first) << r.row;
    EXPECT_EQ(TitleMaskLastColumn(r.row - TitleMaskFirstRow), r.last) << r.row;
  }
}

TEST(TitleBoard, TitleLinesLieInsideTheDiamond) {
  BuildInfoLines();
  const struct {
    int column, row;
  } places[6] = {{28, 9}, {25, 10}, {22, 11}, {22, 12}, {25, 13}, {28, 14}};
  for (int i = 0; i < 6; ++i) {
    const int width = static_cast<int>(InfoLines[4 + i].size());
    // Text cells are 8 x 14 pixels, board cells 16 x 13.
    for (int x = places[i].column * 8; x < (places[i].column + width) * 8; ++x)
      for (int y = places[i].row * 14; y < places[i].row * 14 + 14; ++y)
        EXPECT_TRUE(Reserved(x / 16, y / 13)) << "title line " << i << " pixel " << x << "," << y;
  }
}

TEST(TitleBoard, ResetLeavesFloorAndDiamondOnly) {
  TitleBoard.Cell(3, 3) = 1;
  TitleBoard.Cell(39, 26) = 1;
  ResetTitleBoard();
  for (int c = 0; c < TitleColumns; ++c)
    for (int r = 0; r < TitleRows; ++r)
      EXPECT_EQ(TitleBoard.Cell(c, r), r == TitleFloorRow || Reserved(c, r) ? 1 : 0)
          << c << "," << r;
}

TEST(TitleBoard, AllDropsTileTheScreenWithoutOverlap) {
  ResetTitleBoard();
  for (int n = 0; n < TitleDropCount; ++n) {
    const TitleDrop& d = TitleDrops[n];
    ASSERT_LT(d.Kind, PieceKinds) << n;
    ASSERT_LT(d.Rotation, PieceRotations) << n;
    const TitleGrid before = TitleBoard;
    const int top = SettleTitlePiece(d.Kind, d.Rotation, d.Column);
    ASSERT_GE(top, 0) << n;
    int blocks = 0;
    for (int i = 0; i < PieceBoxSize; ++i)
      for (int j = 0; j < PieceBoxSize; ++j) {
        if (PieceCell(d.Kind, d.Rotation, i, j) == 0) continue;
        ++blocks;
        const int c = d.Column + j;
        const int r = top + i;
        ASSERT_LT(c, TitleColumns) << "drop " << n << " leaves the board";
        ASSERT_EQ(before.Cell(c, r), 0) << "drop " << n << " overlaps at " << c << "," << r;
        EXPECT_EQ(TitleBoard.Cell(c, r), 1) << n;
      }
    int added = 0;
    for (size_t k = 0; k < before.Cells.size(); ++k) added += TitleBoard.Cells[k] - before.Cells[k];
    EXPECT_EQ(added, blocks) << "drop " << n << " marked cells outside its shape";
  }
  for (int c = 0; c < TitleColumns; ++c) {
    EXPECT_EQ(TitleBoard.Cell(c, 0), 0) << "row 0 must stay black, column " << c;
    EXPECT_EQ(TitleBoard.Cell(c, 26), 0) << c;
    for (int r = 1; r <= 24; ++r) {
      const bool gap = c == 34 && (r == 1 || r == 2);
      EXPECT_EQ(TitleBoard.Cell(c, r), gap ? 0 : 1) << c << "," << r;
    }
  }
}

TEST(TitleBoard, SearchFromBelowSlipsUnderAnOverhang) {
  ResetTitleBoard();
  // A roof over columns 0 to 3 at row 22: falling from above, a square would rest on it; searching
  // upwards it lands on the floor beneath.
  for (int c = 0; c < 4; ++c) TitleBoard.Cell(c, 22) = 1;
  EXPECT_EQ(SettleTitlePiece(1, 0, 0), 23);
  EXPECT_EQ(TitleBoard.Cell(0, 23), 1);
  EXPECT_EQ(TitleBoard.Cell(1, 24), 1);
  // The space under the roof is full now; the next square goes on the roof.
  EXPECT_EQ(SettleTitlePiece(1, 0, 0), 20);
  // A bar standing upright in column 2 (its blocks in box column 1) takes the next free rows up.
  EXPECT_EQ(SettleTitlePiece(2, 1, 1), 18);
  EXPECT_EQ(TitleBoard.Cell(2, 18), 1);
  EXPECT_EQ(TitleBoard.Cell(2, 21), 1);
  EXPECT_EQ(TitleBoard.Cell(2, 23), 0);  // too tall for the space left under the roof
}

}  // namespace
