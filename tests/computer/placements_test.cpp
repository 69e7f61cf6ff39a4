#include "computer/placements.h"

#include <gtest/gtest.h>

#include <optional>

#include "computer/game_keys.h"
#include "computer/mind.h"
#include "computer/stacks.h"
#include "game/moves.h"
#include "game/pieces.h"
#include "game/play_fixture.h"

namespace {

constexpr int Square = 1;

class Placements : public PlayTest {
 protected:
  static void Put(const FallingPiece& piece) {
    SetPiece(1, piece.Piece, piece.Rotation, piece.Column, piece.Row);
  }
  static bool Same(const FallingPiece& a, const FallingPiece& b) {
    return a.Piece == b.Piece && a.Rotation == b.Rotation && a.Column == b.Column && a.Row == b.Row;
  }
};

TEST_F(Placements, EveryOfferedPlacementIsReachedByTheGamesOwnMovesKeyForKey) {
  for (uint32_t seed = 1; seed <= 60; ++seed)
    for (int kind = 0; kind < PieceKinds; ++kind) {
      Field(1) = RandomStack(seed, 12);
      const FallingPiece start{kind, static_cast<int>(seed % 4), 4, 1};
      for (const Placement& p : ReachablePlacements(Field(1), start)) {
        Put(start);
        int keys = 0;
        for (;;) {
          const std::optional<Move> move = FirstMoveTowards(Field(1), FallingPieceOf(1), p.Spot);
          ASSERT_TRUE(move.has_value()) << seed << "/" << kind;
          const FallingPiece before = FallingPieceOf(1);
          Press(*move);
          if (*move == Move::Drop) break;
          // A key the game refuses would show a rule of the search that is not the game's.
          ASSERT_FALSE(Same(before, FallingPieceOf(1))) << seed << "/" << kind;
          ASSERT_LE(++keys, p.Keys);
        }
        EXPECT_EQ(keys, p.Keys) << seed << "/" << kind;
        EXPECT_TRUE(Same(FallingPieceOf(1), p.Landed)) << seed << "/" << kind;
      }
    }
}

TEST_F(Placements, WhereverTheGamesMovesTakeAPieceAtItsRowIsOffered) {
  for (uint32_t seed = 1; seed <= 40; ++seed)
    for (int kind = 0; kind < PieceKinds; ++kind) {
      Field(1) = RandomStack(seed + 100, 12);
      const FallingPiece start{kind, 0, 4, 1};
      const std::vector<Placement> offered = ReachablePlacements(Field(1), start);
      Put(start);
      uint32_t s = seed * 7919 + static_cast<uint32_t>(kind);
      for (int step = 0; step < 200; ++step) {
        s = s * 1103515245u + 12345u;
        Press(static_cast<Move>((s >> 16) % 3));  // Left, Rotate or Right
        const FallingPiece at = FallingPieceOf(1);
        bool found = false;
        for (const Placement& p : offered)
          found = found || (p.Spot == Target{at.Rotation, at.Column});
        ASSERT_TRUE(found) << seed << "/" << kind << " at " << at.Rotation << "," << at.Column;
      }
    }
}

TEST_F(Placements, ASpotUnderAnOverhangIsNotOfferedForThereIsNoSlide) {
  // A ledge over columns 1 to 3 in row 15; below it, columns 2 and 3 are open down to the floor,
  // and columns 4 to 10 are two rows high.
  Field(1) = StackOf({"###.......", "#.........", "#.........", "#..#######", "#..#######"});
  const FallingPiece underTheLedge{Square, 0, 2, 18};
  // The spot is free and a square would rest there: only a slide in at row 16 would get it there.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) ASSERT_EQ(Field(1).Cell(2 + i, 18 + j), 0);
  ASSERT_TRUE(PieceRestsAt(Field(1), underTheLedge, 18));
  bool besideTheLedge = false;
  for (const Placement& p : ReachablePlacements(Field(1), {Square, 0, 4, 1})) {
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const int column = p.Landed.Column + i;
        EXPECT_FALSE((column == 2 || column == 3) && p.Landed.Row + j >= 16)
            << "column " << p.Landed.Column << " row " << p.Landed.Row;
      }
    besideTheLedge = besideTheLedge || (p.Landed.Column == 4 && p.Landed.Row == 16);
  }
  EXPECT_TRUE(besideTheLedge);  // where a slide would start from is offered
  // At row 16 the same rules would let it in: the search keeps to the row the piece is at.
  EXPECT_TRUE(FirstMoveTowards(Field(1), {Square, 0, 4, 16}, {0, 2}).has_value());
}

TEST_F(Placements, NothingIsOfferedTwiceAndTheStartComesFirst) {
  Field(1) = RandomStack(5, 10);
  for (int kind = 0; kind < PieceKinds; ++kind) {
    const FallingPiece start{kind, 0, 4, 1};
    const std::vector<Placement> offered = ReachablePlacements(Field(1), start);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered[0].Spot, (Target{0, 4}));
    EXPECT_EQ(offered[0].Keys, 0);
    for (size_t a = 0; a < offered.size(); ++a)
      for (size_t b = a + 1; b < offered.size(); ++b)
        EXPECT_FALSE(offered[a].Spot == offered[b].Spot) << kind;
    // The square turns into itself; every other kind has more than one rotation to offer.
    if (kind != Square) {
      bool turned = false;
      for (const Placement& p : offered) turned = turned || p.Spot.Rotation != 0;
      EXPECT_TRUE(turned) << kind;
    }
  }
}

}  // namespace
