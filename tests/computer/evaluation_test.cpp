#include "computer/evaluation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computer/stacks.h"

namespace {

constexpr int TKind = 0;
constexpr int Square = 1;
constexpr int Bar = 2;

// Every row above the drawn ones is empty and has its two changes at the walls.
constexpr int EmptyRowChanges = 2;

struct Case {
  std::string Name;
  std::vector<std::string> Rows;  // the lowest rows, top to bottom
  FallingPiece Landed;            // Piece -1: the field alone
  Features Expected;
};

// Each value counted by hand from the drawing.
const std::vector<Case> Cases = {
    {"a square in the corner of an empty field",
     {},
     {Square, 0, 1, 18},
     {1.5, 0, 18 * EmptyRowChanges + 4, 10, 0, 0}},
    {"a hole under one block and an open well of one",
     {"##.#######", "#.########"},
     {-1, 0, 0, 0},
     {0, 0, 18 * EmptyRowChanges + 4, 12, 1, 1}},
    {"a well of four beside the right wall",
     {"#########.", "#########.", "#########.", "#########."},
     {-1, 0, 0, 0},
     {0, 0, 16 * EmptyRowChanges + 8, 10, 0, 1 + 2 + 3 + 4}},
    {"an upright bar that completes two rows",
     {"#########.", "#########."},
     {Bar, 1, 9, 16},
     {2.5, 2 * 2, 18 * EmptyRowChanges + 4, 10, 0, 0}},
    {"a T whose stem covers a hole",
     {"####.#####"},
     {TKind, 2, 4, 17},  // stem (5, 17), row of three (4..6, 18); column 5 of row 19 left open
     {2.5, 0, 17 * EmptyRowChanges + 4 + 4 + 2, 12, 1, 0}},
};

TEST(Evaluation, CountsEachFeatureOfTheFixtures) {
  for (const Case& c : Cases) {
    Playfield field = StackOf({});
    for (size_t i = 0; i < c.Rows.size(); ++i) {
      const Playfield drawn = StackOf({c.Rows[i]});
      for (int col = 1; col <= 10; ++col)
        field.Cell(col, 20 - static_cast<int>(c.Rows.size()) + static_cast<int>(i)) =
            drawn.Cell(col, 19);
    }
    const Features f = c.Landed.Piece < 0 ? FieldFeatures(field) : Evaluate(field, c.Landed);
    EXPECT_DOUBLE_EQ(f.LandingHeight, c.Expected.LandingHeight) << c.Name;
    EXPECT_EQ(f.ErodedPieceCells, c.Expected.ErodedPieceCells) << c.Name;
    EXPECT_EQ(f.RowTransitions, c.Expected.RowTransitions) << c.Name;
    EXPECT_EQ(f.ColumnTransitions, c.Expected.ColumnTransitions) << c.Name;
    EXPECT_EQ(f.Holes, c.Expected.Holes) << c.Name;
    EXPECT_EQ(f.CumulativeWells, c.Expected.CumulativeWells) << c.Name;
  }
}

TEST(Evaluation, TheWeightsAreDellacheriesAndTheScoreTheirSum) {
  EXPECT_EQ(DellacherieWeights.LandingHeight, -1);
  EXPECT_EQ(DellacherieWeights.ErodedPieceCells, 1);
  EXPECT_EQ(DellacherieWeights.RowTransitions, -1);
  EXPECT_EQ(DellacherieWeights.ColumnTransitions, -1);
  EXPECT_EQ(DellacherieWeights.Holes, -4);
  EXPECT_EQ(DellacherieWeights.CumulativeWells, -1);
  const Features f{2.5, 4, 40, 10, 3, 6};
  EXPECT_DOUBLE_EQ(Score(f), -2.5 + 4 - 40 - 10 - 12 - 6);
}

TEST(Evaluation, TheFieldLeftBehindHasTheFullRowsRemoved) {
  const Playfield field = StackOf({"#########.", "#########.", "##########"});
  Playfield after;
  // The full bottom row stays for the search to see, but is gone with the two the bar completes.
  Evaluate(field, {Bar, 1, 9, 15}, &after);
  int filled = 0;
  for (int c = 1; c <= 10; ++c)
    for (int r = 0; r < 20; ++r) filled += after.Cell(c, r);
  EXPECT_EQ(filled, 2);  // the bar's two blocks above the completed rows, come down
  EXPECT_EQ(after.Cell(10, 18), 1);
  EXPECT_EQ(after.Cell(10, 19), 1);
  EXPECT_EQ(after.Cell(0, 19), 1);  // the walls and the floor stay
  EXPECT_EQ(after.Cell(5, 20), 1);
}

}  // namespace
