/*
 * Checks the piece tables against each other instead of against a second copy of the data.
 * BlocksOf turns a pattern into a list of blocks, which Normalised and TurnedCounterClockwise make
 * comparable after moves and turns. The EveryPattern tests run for each kind and rotation,
 * deriving the profiles and the next rotation from the cells, and the plain tests compare kinds
 * with one another and measure the preview positions.
 */
#include "game/pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using Blocks = std::vector<std::pair<int, int>>;  // (column, row) in the box

// Blocks come out row by row, so two equal patterns give equal vectors and can be compared or put
// in a set without sorting.
Blocks BlocksOf(int kind, int rotation) {
  Blocks blocks;
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i)
      if (PieceCell(kind, rotation, j, i)) blocks.push_back({i, j});
  return blocks;
}

// Moves the set so that its smallest column and row are 0, and sorts it.
Blocks Normalised(Blocks blocks) {
  // 99 lies above any box column or row, so the first block replaces both. With no blocks the
  // loops do nothing and the empty list comes back.
  int minColumn = 99, minRow = 99;
  for (auto [c, r] : blocks) {
    minColumn = std::min(minColumn, c);
    minRow = std::min(minRow, r);
  }
  for (auto& [c, r] : blocks) {
    c -= minColumn;
    r -= minRow;
  }
  std::sort(blocks.begin(), blocks.end());
  return blocks;
}

// A quarter turn counter-clockwise on a screen whose rows grow downwards: down becomes right.
Blocks TurnedCounterClockwise(const Blocks& blocks) {
  Blocks turned;
  // The block below the corner, (0, 1), becomes (1, 0), to its right. Columns turn into negative
  // rows, so a result has to pass through Normalised before it is compared.
  for (auto [c, r] : blocks) turned.push_back({r, -c});
  return turned;
}

class EveryPattern : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(EveryPattern, HasFourBlocksOfValueOne) {
  const auto [kind, rotation] = GetParam();
  int blocks = 0;
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i) {
      const uint8_t cell = PieceCell(kind, rotation, j, i);
      // The sum below counts blocks only if each cell is 0 or 1; a cell of 2 could otherwise stand
      // in for two blocks.
      EXPECT_TRUE(cell == 0 || cell == 1);
      blocks += cell;
    }
  EXPECT_EQ(blocks, 4);
}

TEST_P(EveryPattern, LookupsReadTheTablesAtTheirIndex) {
  const auto [kind, rotation] = GetParam();
  for (int j = 0; j < PieceBoxSize; ++j) {
    // A kind takes 16 profile entries and a rotation 4: kind 2, rotation 1, row 3 is entry 32 + 4
    // + 3 = 39. The bottom profile uses the same index with j as a box column.
    EXPECT_EQ(LeftOf(kind, rotation, j), LeftProfile[kind * 16 + rotation * 4 + j]);
    EXPECT_EQ(RightOf(kind, rotation, j), RightProfile[kind * 16 + rotation * 4 + j]);
    EXPECT_EQ(BottomOf(kind, rotation, j), BottomProfile[kind * 16 + rotation * 4 + j]);
    for (int i = 0; i < PieceBoxSize; ++i)
      EXPECT_EQ(PieceCell(kind, rotation, j, i),
                PieceShapes[kind * 64 + rotation * 16 + j * 4 + i]);
  }
}

TEST_P(EveryPattern, BottomProfileIsTheRowBelowEachColumnsLowestBlock) {
  const auto [kind, rotation] = GetParam();
  for (int i = 0; i < PieceBoxSize; ++i) {
    // -1 stays for a column without blocks. Rows are walked downwards, so the last hit is the
    // lowest block: blocks in rows 0 and 1 give 2.
    int expected = -1;
    for (int j = 0; j < PieceBoxSize; ++j)
      if (PieceCell(kind, rotation, j, i)) expected = j + 1;
    EXPECT_EQ(BottomOf(kind, rotation, i), expected) << "box column " << i;
  }
}

TEST_P(EveryPattern, LeftProfileIsEachRowsLeftmostBlock) {
  const auto [kind, rotation] = GetParam();
  for (int j = 0; j < PieceBoxSize; ++j) {
    int expected = -1;
    // Walks from right to left so that the last hit, which is the one kept, is the leftmost block.
    for (int i = PieceBoxSize - 1; i >= 0; --i)
      if (PieceCell(kind, rotation, j, i)) expected = i;
    EXPECT_EQ(LeftOf(kind, rotation, j), expected) << "box row " << j;
  }
}

TEST_P(EveryPattern, RightProfileIsTheColumnRightOfEachRowsRightmostBlock) {
  const auto [kind, rotation] = GetParam();
  for (int j = 0; j < PieceBoxSize; ++j) {
    int expected = -1;
    for (int i = 0; i < PieceBoxSize; ++i)
      if (PieceCell(kind, rotation, j, i)) expected = i + 1;
    EXPECT_EQ(RightOf(kind, rotation, j), expected) << "box row " << j;
  }
}

TEST_P(EveryPattern, NextRotationIsAQuarterTurnCounterClockwise) {
  const auto [kind, rotation] = GetParam();
  // Rotation 3 is followed by 0, so the four tests of a kind close the full circle.
  const int next = (rotation + 1) % PieceRotations;
  EXPECT_EQ(Normalised(TurnedCounterClockwise(BlocksOf(kind, rotation))),
            Normalised(BlocksOf(kind, next)));
}

TEST_P(EveryPattern, LowestBlockLiesInBoxRowOneToThree) {
  const auto [kind, rotation] = GetParam();
  int lowest = -1;
  for (auto [c, r] : BlocksOf(kind, rotation)) lowest = std::max(lowest, r);
  EXPECT_GE(lowest, 1);
  EXPECT_LE(lowest, 3);
}

std::vector<std::pair<int, int>> AllPatterns() {
  std::vector<std::pair<int, int>> all;
  for (int k = 0; k < PieceKinds; ++k)
    for (int r = 0; r < PieceRotations; ++r) all.push_back({k, r});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Pieces, EveryPattern, ::testing::ValuesIn(AllPatterns()),
                         [](const auto& p) {
                           // Test names may hold only letters, digits and underscores, so the pair
                           // is spelled out as, for example, Kind3Rotation2.
                           return "Kind" + std::to_string(p.param.first) + "Rotation" +
                                  std::to_string(p.param.second);
                         });

TEST(Pieces, KindsHaveTheirNumberOfDistinctPatterns) {
  // Square one, bar and the two skews two, the others four; the entries still exist for all.
  const int expected[PieceKinds] = {4, 1, 2, 2, 2, 4, 4};
  for (int kind = 0; kind < PieceKinds; ++kind) {
    // The blocks are not normalised here: the same shape at another place in the box counts as a
    // different pattern.
    std::set<Blocks> patterns;
    for (int r = 0; r < PieceRotations; ++r) patterns.insert(BlocksOf(kind, r));
    EXPECT_EQ(static_cast<int>(patterns.size()), expected[kind]) << "kind " << kind;
    if (expected[kind] == 2) {
      EXPECT_EQ(BlocksOf(kind, 0), BlocksOf(kind, 2)) << "kind " << kind;
      EXPECT_EQ(BlocksOf(kind, 1), BlocksOf(kind, 3)) << "kind " << kind;
    }
  }
}

TEST(Pieces, KindsAreSevenDifferentShapes) {
  std::set<Blocks> shapes;
  for (int kind = 0; kind < PieceKinds; ++kind) {
    // A kind is its set of rotations, compared up to translation.
    std::set<Blocks> rotations;
    for (int r = 0; r < PieceRotations; ++r) rotations.insert(Normalised(BlocksOf(kind, r)));
    // The smallest rotation stands for the whole kind. Two kinds that were turns of each other
    // would have the same smallest one and leave fewer than seven entries.
    shapes.insert(*rotations.begin());
  }
  EXPECT_EQ(shapes.size(), 7u);
}

// The preview box of player 1: 8 bytes from byte column 30, 52 scanlines from scanline 65. A block
// is 2 bytes wide and 13 scanlines high.
TEST(Pieces, PreviewImagesAreCentredInTheBox) {
  constexpr int BoxLeft = 30 * 8, BoxRight = 38 * 8, BoxTop = 65, BoxBottom = 65 + 52;
  for (int kind = 0; kind < PieceKinds; ++kind) {
    int minC = 9, maxC = -1, minR = 9, maxR = -1;
    for (auto [c, r] : BlocksOf(kind, 0)) {
      minC = std::min(minC, c);
      maxC = std::max(maxC, c);
      minR = std::min(minR, r);
      maxR = std::max(maxR, r);
    }
    const PreviewSpot spot = PreviewOf(kind);
    // A byte column is 8 pixels and a block 16, so right is the first pixel after the last block.
    // A piece three blocks wide starting in box column 0 needs byte column 31, which leaves 8
    // pixels on either side of its 48.
    const int left = spot.ByteColumn * 8 + 16 * minC;
    const int right = spot.ByteColumn * 8 + 16 * (maxC + 1);
    const int top = spot.Scanline + 13 * minR;
    const int bottom = spot.Scanline + 13 * (maxR + 1);
    SCOPED_TRACE("kind " + std::to_string(kind));
    EXPECT_GE(left, BoxLeft);
    EXPECT_LE(right, BoxRight);
    EXPECT_GE(top, BoxTop);
    EXPECT_LE(bottom, BoxBottom);
    EXPECT_EQ(left - BoxLeft, BoxRight - right);
    // One block of height leaves 39 of the 52 scanlines, which can only be split 19 and 20, so a
    // difference of one is allowed.
    EXPECT_LE(std::abs((top - BoxTop) - (BoxBottom - bottom)), 1);
  }
}

}  // namespace
