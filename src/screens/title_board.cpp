#include "screens/title_board.h"

#include "game/pieces.h"

TitleGrid TitleBoard;

constinit const std::array<uint8_t, TitleMaskRows> TitleMask = {12, 16, 20, 24, 28,
                                                                28, 24, 20, 16, 12};

// In the order they are dropped: each drop settles against the pieces dropped before it, so the
// order is part of the tiling.
// clang-format off
constinit const std::array<TitleDrop, TitleDropCount> TitleDrops = {{
    {0, 2,  0}, {3, 0,  2}, {6, 0,  6}, {4, 0,  5}, {5, 0,  8},  // 0 to 9
    {4, 1, 10}, {1, 0, 12}, {2, 0, 14}, {0, 2, 19}, {3, 1, 18},
    {5, 1, 22}, {5, 1, 21}, {2, 1, 24}, {1, 0, 26}, {6, 3, 28},  // 10 to 19
    {0, 3, 30}, {5, 1, 32}, {6, 0, 37}, {4, 0, 36}, {0, 1, 34},
    {4, 0, 16}, {5, 3,  0}, {3, 0, 13}, {1, 0, 32}, {5, 0, 14},  // 20 to 29
    {1, 0,  4}, {6, 1, 27}, {4, 1,  2}, {0, 3, 23}, {5, 3, 26},
    {1, 0,  6}, {6, 3, 20}, {1, 0, 21}, {3, 0, 24}, {6, 2, 22},  // 30 to 39
    {1, 0, 27}, {0, 0, 25}, {2, 1, 28}, {0, 0, 27}, {3, 1, 30},
    {6, 1, 32}, {3, 0, 35}, {2, 0, 32}, {5, 3, 30}, {1, 0, 30},  // 40 to 49
    {5, 1, 29}, {2, 1, 31}, {6, 3, 33}, {0, 0, 37}, {5, 2, 34},
    {1, 0, 38}, {2, 1, 36}, {0, 0, 33}, {5, 0, 32}, {4, 1, 34},  // 50 to 59
    {2, 1, 38}, {5, 2, 36}, {6, 2, 35}, {3, 1, 38}, {1, 0, 35},
    {0, 1, 36}, {3, 0, 37}, {5, 3, 20}, {2, 0, 16}, {1, 0, 18},  // 60 to 69
    {2, 0, 19}, {6, 2, 16}, {6, 2, 13}, {5, 2, 14}, {4, 0, 11},
    {5, 3, 11}, {0, 1, 12}, {1, 0, 11}, {3, 0,  7}, {2, 1,  9},  // 70 to 79
    {6, 1,  7}, {4, 0,  8}, {3, 0, 10}, {4, 0,  4}, {0, 1,  5},
    {1, 0,  7}, {6, 1,  7}, {1, 0,  0}, {6, 1,  1}, {3, 1,  4},  // 80 to 89
    {3, 1,  0}, {1, 0,  2}, {5, 2,  2}, {6, 2,  5}, {2, 1,  4},
    {5, 3,  0}, {2, 0,  0}, {6, 1,  2}, {4, 0,  0}, {5, 1,  3},  // 90 to 99
    {3, 1,  0}, {1, 0,  2}, {0, 1,  3}, {3, 0,  5}, {5, 3,  0},
    {0, 2,  0}, {2, 1,  2}, {6, 2,  1}, {6, 3,  4}, {0, 2,  7},  // 100 to 109
    {3, 1,  0}, {5, 3,  0}, {1, 0,  0}, {4, 1,  2}, {6, 3,  0},
    {1, 0,  5}, {5, 1,  9}, {4, 0, 12}, {2, 1,  3}, {3, 1,  7},  // 110 to 119
    {6, 1,  5}, {1, 0,  3}, {2, 0,  1}, {0, 1,  9}, {5, 2,  7},
    {0, 2,  6}, {3, 1,  5}, {0, 1,  4}, {3, 0,  6}, {3, 0,  8},  // 120 to 129
    {5, 1,  7}, {4, 1, 11}, {1, 0, 10}, {6, 1,  8}, {5, 3, 11},
    {2, 1, 11}, {3, 0, 14}, {2, 0, 18}, {0, 0, 16}, {5, 1, 14},  // 130 to 139
    {6, 2, 12}, {1, 0, 13}, {1, 0, 17}, {2, 0, 14}, {0, 1, 14},
    {3, 0, 16}, {6, 3, 19}, {1, 0, 22}, {4, 1, 19}, {1, 0, 18},  // 140 to 149
    {0, 2, 21}, {5, 1, 24}, {4, 0, 24}, {0, 3, 20}, {5, 3, 20},
    {3, 1, 22}, {4, 1, 23}, {6, 0, 24}, {1, 0, 24}, {2, 0, 24},  // 150 to 159
    {6, 0, 26}, {1, 0, 29}, {2, 1, 26}, {5, 2, 27}, {3, 0, 27},
    {4, 0, 27}, {5, 3, 29}, {3, 1, 30}, {6, 2, 29}, {2, 1, 30},  // 160 to 169
    {0, 3, 31}, {2, 0, 30}, {6, 0, 36}, {2, 1, 38}, {1, 0, 38},
    {6, 1, 37}, {5, 2, 37}, {4, 1, 37}, {3, 0, 34}, {6, 2, 35},  // 170 to 179
    {1, 0, 34}, {4, 1, 32}, {5, 3, 33}, {6, 2, 31}, {3, 0, 35},
    {4, 0, 33}, {3, 0, 32}, {1, 0, 33}, {6, 2, 36}, {0, 3, 35},  // 180 to 186
    {5, 3, 35}, {1, 0, 35},
}};
// clang-format on

void ResetTitleBoard() {
  for (int c = 0; c < TitleColumns; ++c) {
    for (int r = 0; r < TitleRows; ++r) TitleBoard.Cell(c, r) = 0;
    TitleBoard.Cell(c, TitleFloorRow) = 1;
  }
  for (int k = 0; k < TitleMaskRows; ++k)
    for (int c = TitleMaskFirstColumn(k); c <= TitleMaskLastColumn(k); ++c)
      TitleBoard.Cell(c, TitleMaskFirstRow + k) = 1;
}

namespace {

bool FitsAt(int kind, int rotation, int column, int top) {
  for (int i = 0; i < PieceBoxSize; ++i)
    for (int j = 0; j < PieceBoxSize; ++j)
      if (PieceCell(kind, rotation, i, j) != 0 && TitleBoard.Cell(column + j, top + i) != 0)
        return false;
  return true;
}

}  // namespace

int SettleTitlePiece(int kind, int rotation, int column) {
  // Searching upwards, not falling from above, lets a piece slip in under an overhang of the
  // diamond or of earlier pieces; the stored drops depend on it. Row 0 ends the search so that
  // the board is never left, a place the stored drops never need.
  int top = TitleTopSearchRow;
  while (top > 0 && !FitsAt(kind, rotation, column, top)) --top;
  for (int i = 0; i < PieceBoxSize; ++i)
    for (int j = 0; j < PieceBoxSize; ++j)
      if (PieceCell(kind, rotation, i, j) != 0) TitleBoard.Cell(column + j, top + i) = 1;
  return top;
}
