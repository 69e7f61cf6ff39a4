#include "game/pieces.h"

#include <string_view>

namespace {

// Box rows top to bottom, '#' a block. Rotation r + 1 is rotation r turned a quarter turn
// counter-clockwise on the screen.
constexpr std::string_view ShapeRows[PieceKinds][PieceRotations][PieceBoxSize] = {
    // 0: T
    {{"....", "###.", ".#..", "...."},
     {".#..", ".##.", ".#..", "...."},
     {".#..", "###.", "....", "...."},
     {".#..", "##..", ".#..", "...."}},
    // 1: square
    {{"##..", "##..", "....", "...."},
     {"##..", "##..", "....", "...."},
     {"##..", "##..", "....", "...."},
     {"##..", "##..", "....", "...."}},
    // 2: bar
    {{"....", "####", "....", "...."},
     {".#..", ".#..", ".#..", ".#.."},
     {"....", "####", "....", "...."},
     {".#..", ".#..", ".#..", ".#.."}},
    // 3: Z
    {{"##..", ".##.", "....", "...."},
     {".#..", "##..", "#...", "...."},
     {"##..", ".##.", "....", "...."},
     {".#..", "##..", "#...", "...."}},
    // 4: S
    {{".##.", "##..", "....", "...."},
     {"#...", "##..", ".#..", "...."},
     {".##.", "##..", "....", "...."},
     {"#...", "##..", ".#..", "...."}},
    // 5: L
    {{".#..", ".#..", ".##.", "...."},
     {"..#.", "###.", "....", "...."},
     {".##.", "..#.", "..#.", "...."},
     {"....", "###.", "#...", "...."}},
    // 6: J
    {{"..#.", "..#.", ".##.", "...."},
     {"....", "###.", "..#.", "...."},
     {".##.", ".#..", ".#..", "...."},
     {"#...", "###.", "....", "...."}},
};

constexpr std::array<uint8_t, PieceShapeCells> BuildShapes() {
  std::array<uint8_t, PieceShapeCells> cells{};
  for (int k = 0; k < PieceKinds; ++k)
    for (int r = 0; r < PieceRotations; ++r)
      for (int j = 0; j < PieceBoxSize; ++j)
        for (int i = 0; i < PieceBoxSize; ++i)
          cells[k * 64 + r * 16 + j * 4 + i] = ShapeRows[k][r][j][i] == '#' ? 1 : 0;
  return cells;
}

}  // namespace

constinit const std::array<uint8_t, PieceShapeCells> PieceShapes = BuildShapes();

// clang-format off
// One line per kind: rotations 0 to 3, each over box columns 0 to 3.
constinit const std::array<int8_t, PieceProfileEntries> BottomProfile = {
     2,  3,  2, -1,   -1,  3,  2, -1,    2,  2,  2, -1,    2,  3, -1, -1,  // T
     2,  2, -1, -1,    2,  2, -1, -1,    2,  2, -1, -1,    2,  2, -1, -1,  // square
     2,  2,  2,  2,   -1,  4, -1, -1,    2,  2,  2,  2,   -1,  4, -1, -1,  // bar
     1,  2,  2, -1,    3,  2, -1, -1,    1,  2,  2, -1,    3,  2, -1, -1,  // Z
     2,  2,  1, -1,    2,  3, -1, -1,    2,  2,  1, -1,    2,  3, -1, -1,  // S
    -1,  3,  3, -1,    2,  2,  2, -1,   -1,  1,  3, -1,    3,  2,  2, -1,  // L
    -1,  3,  3, -1,    2,  2,  3, -1,   -1,  3,  1, -1,    2,  2,  2, -1,  // J
};

// One line per kind: rotations 0 to 3, each over box rows 0 to 3.
constinit const std::array<int8_t, PieceProfileEntries> LeftProfile = {
    -1,  0,  1, -1,    1,  1,  1, -1,    1,  0, -1, -1,    1,  0,  1, -1,  // T
     0,  0, -1, -1,    0,  0, -1, -1,    0,  0, -1, -1,    0,  0, -1, -1,  // square
    -1,  0, -1, -1,    1,  1,  1,  1,   -1,  0, -1, -1,    1,  1,  1,  1,  // bar
     0,  1, -1, -1,    1,  0,  0, -1,    0,  1, -1, -1,    1,  0,  0, -1,  // Z
     1,  0, -1, -1,    0,  0,  1, -1,    1,  0, -1, -1,    0,  0,  1, -1,  // S
     1,  1,  1, -1,    2,  0, -1, -1,    1,  2,  2, -1,   -1,  0,  0, -1,  // L
     2,  2,  1, -1,   -1,  0,  2, -1,    1,  1,  1, -1,    0,  0, -1, -1,  // J
};

// One line per kind: rotations 0 to 3, each over box rows 0 to 3.
constinit const std::array<int8_t, PieceProfileEntries> RightProfile = {
    -1,  3,  2, -1,    2,  3,  2, -1,    2,  3, -1, -1,    2,  2,  2, -1,  // T
     2,  2, -1, -1,    2,  2, -1, -1,    2,  2, -1, -1,    2,  2, -1, -1,  // square
    -1,  4, -1, -1,    2,  2,  2,  2,   -1,  4, -1, -1,    2,  2,  2,  2,  // bar
     2,  3, -1, -1,    2,  2,  1, -1,    2,  3, -1, -1,    2,  2,  1, -1,  // Z
     3,  2, -1, -1,    1,  2,  2, -1,    3,  2, -1, -1,    1,  2,  2, -1,  // S
     2,  2,  3, -1,    3,  3, -1, -1,    3,  3,  3, -1,   -1,  3,  1, -1,  // L
     3,  3,  3, -1,   -1,  3,  3, -1,    3,  2,  2, -1,    1,  3, -1, -1,  // J
};
// clang-format on

constinit const std::array<PreviewSpot, PieceKinds> PreviewPlacement = {{
    {31, 65},  // T
    {32, 78},  // square
    {30, 71},  // bar
    {31, 78},  // Z
    {31, 78},  // S
    {30, 71},  // L
    {30, 71},  // J
}};
