#include "computer/evaluation.h"

#include <bit>
#include <cstdint>

#include "game/pieces.h"

namespace {

constexpr uint16_t FullRow = (1u << PlayColumns) - 1;
// A row between its walls: bit k for column k, the walls in bits 0 and 11.
constexpr uint32_t Walled(uint16_t row) {
  return (static_cast<uint32_t>(row) << 1) | 1u | (1u << (PlayColumns + 1));
}

// A well cell is open to the top and has filled cells (or walls) on both sides; a covered one is
// a hole, counted as such. Only the well cells are visited: a column's depth counts on while the
// cell above was one too.
int CountWells(const StackRows& rows) {
  std::array<int, PlayColumns + 2> depth{};
  uint32_t cover = 0;  // walled bits of the columns with a filled cell above
  uint32_t above = 0;  // the well cells of the row above
  int wells = 0;
  for (int r = 0; r < PlayRows; ++r) {
    const uint32_t w = Walled(rows[r]);
    const uint32_t well = ~w & (w << 1) & (w >> 1) & ~cover & (static_cast<uint32_t>(FullRow) << 1);
    for (uint32_t left = well; left != 0; left &= left - 1) {
      const int c = std::countr_zero(left);
      depth[c] = ((above >> c) & 1u) != 0 ? depth[c] + 1 : 1;
      wells += depth[c];
    }
    above = well;
    cover |= static_cast<uint32_t>(rows[r]) << 1;
  }
  return wells;
}

void CountStack(const StackRows& rows, Features& f) {
  uint16_t above = 0;  // the row above row 0 is empty
  uint16_t cover = 0;  // columns with a filled cell somewhere above
  for (int r = 0; r < PlayRows; ++r) {
    const uint32_t w = Walled(rows[r]);
    f.RowTransitions += std::popcount((w ^ (w >> 1)) & ((1u << (PlayColumns + 1)) - 1));
    f.ColumnTransitions += std::popcount(static_cast<uint16_t>(rows[r] ^ above));
    f.Holes += std::popcount(static_cast<uint16_t>(~rows[r] & cover & FullRow));
    cover |= rows[r];
    above = rows[r];
  }
  f.ColumnTransitions += std::popcount(static_cast<uint16_t>(above ^ FullRow));  // the floor
  f.CumulativeWells = CountWells(rows);
}

// Full rows go, the rows above come down and empty rows come in at the top. Returns how many.
int RemoveFullRows(StackRows& rows, const std::array<int, PlayRows>& pieceCells, int& erodedCells) {
  int write = PlayRows - 1;
  int removed = 0;
  for (int r = PlayRows - 1; r >= 0; --r) {
    if (rows[r] == FullRow) {
      ++removed;
      erodedCells += pieceCells[r];
      continue;
    }
    rows[write--] = rows[r];
  }
  while (write >= 0) rows[write--] = 0;
  return removed;
}

void Store(const StackRows& rows, const Playfield& field, Playfield& after) {
  after = field;
  for (int c = 1; c <= PlayColumns; ++c)
    for (int r = 0; r < PlayRows; ++r)
      after.Cell(c, r) = static_cast<uint8_t>((rows[r] >> (c - 1)) & 1u);
}

}  // namespace

StackRows RowsOf(const Playfield& field) {
  StackRows rows{};
  for (int c = 1; c <= PlayColumns; ++c)
    for (int r = 0; r < PlayRows; ++r)
      if (field.Cell(c, r) != 0) rows[r] |= static_cast<uint16_t>(1u << (c - 1));
  return rows;
}

Features Evaluate(const Playfield& field, const FallingPiece& landed, Playfield* after) {
  StackRows rows = RowsOf(field);
  const Features f = Evaluate(rows, landed);
  if (after != nullptr) Store(rows, field, *after);
  return f;
}

Features Evaluate(StackRows& rows, const FallingPiece& landed) {
  std::array<int, PlayRows> pieceCells{};
  int top = PlayRows;
  int bottom = -1;
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i) {
      if (PieceCell(landed.Piece, landed.Rotation, j, i) == 0) continue;
      const int c = landed.Column + i;
      const int r = landed.Row + j;
      if (r < 0 || r >= PlayRows || c < 1 || c > PlayColumns) continue;
      rows[r] |= static_cast<uint16_t>(1u << (c - 1));
      ++pieceCells[r];
      if (r < top) top = r;
      if (r > bottom) bottom = r;
    }
  Features f;
  if (bottom >= 0) f.LandingHeight = ((PlayRows - bottom) + (PlayRows - top)) / 2.0;
  int eroded = 0;
  const int removed = RemoveFullRows(rows, pieceCells, eroded);
  f.ErodedPieceCells = removed * eroded;
  CountStack(rows, f);
  return f;
}

Features FieldFeatures(const Playfield& field) {
  Features f;
  CountStack(RowsOf(field), f);
  return f;
}

double Score(const Features& f, const Weights& w) {
  return w.LandingHeight * f.LandingHeight + w.ErodedPieceCells * f.ErodedPieceCells +
         w.RowTransitions * f.RowTransitions + w.ColumnTransitions * f.ColumnTransitions +
         w.Holes * f.Holes + w.CumulativeWells * f.CumulativeWells;
}
