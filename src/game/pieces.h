// The seven piece kinds in their four rotations, each in a 4x4 box whose top-left cell is the
// piece's position, and the tables derived from them that keep the move and landing tests cheap.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int PieceKinds = 7;
inline constexpr int PieceRotations = 4;
inline constexpr int PieceBoxSize = 4;
inline constexpr int PieceShapeCells = PieceKinds * PieceRotations * PieceBoxSize * PieceBoxSize;
inline constexpr int PieceProfileEntries = PieceKinds * PieceRotations * PieceBoxSize;

// 1 for a block; index kind * 64 + rotation * 16 + row * 4 + column.
extern const std::array<uint8_t, PieceShapeCells> PieceShapes;
// Index kind * 16 + rotation * 4 + column or row; -1 where the column or row holds no block.
extern const std::array<int8_t, PieceProfileEntries> BottomProfile;  // lowest block row + 1
extern const std::array<int8_t, PieceProfileEntries> LeftProfile;    // leftmost block column
extern const std::array<int8_t, PieceProfileEntries> RightProfile;   // rightmost block column + 1

// Where a kind's image in rotation 0 goes in player 1's preview box; player 2 adds 12 columns.
struct PreviewSpot {
  uint8_t ByteColumn;
  uint8_t Scanline;
};
extern const std::array<PreviewSpot, PieceKinds> PreviewPlacement;

inline uint8_t PieceCell(int kind, int rotation, int row, int column) {
  return PieceShapes[kind * 64 + rotation * 16 + row * 4 + column];
}
inline int8_t BottomOf(int kind, int rotation, int column) {
  return BottomProfile[kind * 16 + rotation * 4 + column];
}
inline int8_t LeftOf(int kind, int rotation, int row) {
  return LeftProfile[kind * 16 + rotation * 4 + row];
}
inline int8_t RightOf(int kind, int rotation, int row) {
  return RightProfile[kind * 16 + rotation * 4 + row];
}
inline PreviewSpot PreviewOf(int kind) {
  return PreviewPlacement[kind];
}
