// The board of the title animation: which blocks of the screen the title's pieces already cover,
// the diamond kept free for the title text, and the stored drops that tile the rest.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int TitleColumns = 40;  // board column c is byte columns 2c and 2c + 1
inline constexpr int TitleRows = 27;     // board row r is scanlines 13r to 13r + 12
inline constexpr int TitleFloorRow = 25;
inline constexpr int TitleTopSearchRow = 23;  // lowest box top that a drop tries
inline constexpr int TitleMaskFirstRow = 8;
inline constexpr int TitleMaskRows = 10;
inline constexpr int TitleMaskCentre = 20;
inline constexpr int TitleDropCount = 187;

// Column-major cells, 0 empty and 1 occupied.
struct TitleGrid {
  std::array<uint8_t, TitleColumns * TitleRows> Cells{};

  uint8_t& Cell(int column, int row) { return Cells[column * TitleRows + row]; }
  uint8_t Cell(int column, int row) const { return Cells[column * TitleRows + row]; }
};

extern TitleGrid TitleBoard;

// Board row TitleMaskFirstRow + k reserves TitleMask[k] + 1 cells around the centre column.
extern const std::array<uint8_t, TitleMaskRows> TitleMask;
inline int TitleMaskFirstColumn(int k) {
  return TitleMaskCentre - TitleMask[k] / 2;
}
inline int TitleMaskLastColumn(int k) {
  return TitleMaskFirstColumn(k) + TitleMask[k];
}

struct TitleDrop {
  uint8_t Kind;
  uint8_t Rotation;
  uint8_t Column;  // board column of the left edge of the piece's 4 x 4 box
};
extern const std::array<TitleDrop, TitleDropCount> TitleDrops;

// Rows 0 to 24 empty, the floor in row 25, the diamond reserved; row 26 stays empty.
void ResetTitleBoard();
// Marks the piece occupied at the lowest box top row, searched upwards from
// TitleTopSearchRow, where none of its blocks meets an occupied cell, and returns that row.
int SettleTitlePiece(int kind, int rotation, int column);
