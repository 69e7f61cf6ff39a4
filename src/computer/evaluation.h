// How good a field is after a placement: a linear evaluator over the well-known features of a
// stack, with the weights that P. Dellacherie's hand-tuned player uses, as reported by C. Fahey
// (2003) and by C. Thiery and B. Scherrer, "Building Controllers for Tetris", ICGA Journal 2009.
#pragma once

#include <array>
#include <cstdint>

#include "game/moves.h"
#include "game/players.h"

// The playing area the features look at: columns 1 to 10, rows 0 to 19 (the floor is row 20).
inline constexpr int PlayColumns = 10;
inline constexpr int PlayRows = 20;

// The playing area as one bit a column (bit 0 for column 1) for each row, row 0 at the top.
using StackRows = std::array<uint16_t, PlayRows>;
StackRows RowsOf(const Playfield& field);

struct Features {
  double LandingHeight = 0;   // rows above the floor of the piece's middle, where it landed
  int ErodedPieceCells = 0;   // rows it completed times its own cells in them
  int RowTransitions = 0;     // filled/empty changes along each row, walls counting as filled
  int ColumnTransitions = 0;  // the same down each column, the floor filled, above the top empty
  int Holes = 0;              // empty cells with a filled one somewhere above them
  int CumulativeWells = 0;    // each open well of depth d counts 1 + 2 + .. + d
};

struct Weights {
  double LandingHeight;
  double ErodedPieceCells;
  double RowTransitions;
  double ColumnTransitions;
  double Holes;
  double CumulativeWells;
};

inline constexpr Weights DellacherieWeights{-1, 1, -1, -1, -4, -1};

// Puts the landed piece into a copy of the field, removes the full rows and counts the features.
// The field left behind is stored in after when asked for.
Features Evaluate(const Playfield& field, const FallingPiece& landed, Playfield* after = nullptr);
// The same on the rows, which are left as the placement leaves them.
Features Evaluate(StackRows& rows, const FallingPiece& landed);
double Score(const Features& features, const Weights& weights = DellacherieWeights);

// The features of the field alone, as after a placement that landed nowhere.
Features FieldFeatures(const Playfield& field);
