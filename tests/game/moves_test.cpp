#include "game/moves.h"

#include <gtest/gtest.h>

#include "game/pieces.h"
#include "game/play_fixture.h"
#include "game/sequence.h"

namespace {

constexpr int Bar = 2;
constexpr int Square = 1;
constexpr int T = 0;

class Moves : public PlayTest {};

TEST_F(Moves, WallsStopSidewaysMoves) {
  SetPiece(1, Bar, 1, 0, 5);  // upright: its blocks in box column 1, playfield column 1
  MoveLeft(1);
  EXPECT_EQ(Player(1).Column, 0);
  MoveRight(1);
  EXPECT_EQ(Player(1).Column, 1);
  SetPiece(1, Bar, 1, 9, 5);  // at column 10
  MoveRight(1);
  EXPECT_EQ(Player(1).Column, 9);
  MoveLeft(1);
  EXPECT_EQ(Player(1).Column, 8);
}

TEST_F(Moves, OnlyTheCellBesideEachRowsOuterBlockStopsAMove) {
  // T with its stem down at (4, 5): blocks (4, 6), (5, 6), (6, 6) and the stem (5, 7).
  SetPiece(1, T, 0, 4, 5);
  Field(1).Cell(3, 5) = 1;  // beside the empty box row 0
  Field(1).Cell(3, 7) = 1;  // below-left of the row of three, not beside the stem
  MoveLeft(1);
  EXPECT_EQ(Player(1).Column, 3);
  SetPiece(1, T, 0, 4, 5);
  Field(1).Cell(4, 7) = 1;  // directly left of the stem
  MoveLeft(1);
  EXPECT_EQ(Player(1).Column, 4);

  Field(1).Cell(7, 7) = 1;  // below-right of the row of three, not beside the stem
  MoveRight(1);
  EXPECT_EQ(Player(1).Column, 5);
  SetPiece(1, T, 0, 4, 5);
  Field(1).Cell(7, 6) = 1;  // directly right of the row of three
  MoveRight(1);
  EXPECT_EQ(Player(1).Column, 4);
}

TEST_F(Moves, RotationTurnsCounterClockwiseAndIsRefusedRatherThanShifted) {
  SetPiece(1, T, 3, 4, 5);
  Rotate(1);
  EXPECT_EQ(Player(1).Rotation, 0);
  Rotate(1);
  EXPECT_EQ(Player(1).Rotation, 1);
  // An upright bar against the left wall cannot turn flat.
  SetPiece(1, Bar, 1, 0, 5);
  Rotate(1);
  EXPECT_EQ(Player(1).Rotation, 1);
  EXPECT_EQ(Player(1).Column, 0);
  // Nor over the floor, nor into a block.
  SetPiece(1, Bar, 0, 3, 18);  // flat on the floor in row 19
  Rotate(1);
  EXPECT_EQ(Player(1).Rotation, 0);
  SetPiece(1, Bar, 0, 3, 5);
  Field(1).Cell(4, 8) = 1;
  Rotate(1);
  EXPECT_EQ(Player(1).Rotation, 0);
  Field(1).Cell(4, 8) = 0;
  Rotate(1);
  EXPECT_EQ(Player(1).Rotation, 1);
}

TEST_F(Moves, DropGoesAsFarAsThePieceFallsAndMarksIt) {
  SetPiece(2, Square, 0, 4, 0);
  Drop(2);
  EXPECT_EQ(Player(2).Row, 18);
  EXPECT_TRUE(Player(2).Dropped);
  // Onto the stack: a block in column 5, row 12.
  Field(2).Cell(5, 12) = 1;
  SetPiece(2, Square, 0, 4, 0);
  Player(2).Dropped = false;
  Drop(2);
  EXPECT_EQ(Player(2).Row, 10);
  // Already resting: the row stays, the mark is still set.
  Player(2).Dropped = false;
  Drop(2);
  EXPECT_EQ(Player(2).Row, 10);
  EXPECT_TRUE(Player(2).Dropped);
}

TEST_F(Moves, EveryPieceRestsOnTheFloorWithItsBoxTopInRow16To18) {
  for (int kind = 0; kind < PieceKinds; ++kind)
    for (int rotation = 0; rotation < PieceRotations; ++rotation) {
      SetPiece(1, kind, rotation, 3, 0);
      Drop(1);
      EXPECT_GE(Player(1).Row, 16) << kind << "/" << rotation;
      EXPECT_TRUE(PieceRests(1, Player(1).Row)) << kind << "/" << rotation;
      EXPECT_FALSE(PieceRests(1, Player(1).Row - 1)) << kind << "/" << rotation;
    }
}

TEST(GravityInterval, QuickensOneHundredthEveryFiveLinesDownToOne) {
  const struct {
    int lines, interval;
  } cases[] = {{0, 40},   {2, 40},  {3, 39},  {7, 39},  {8, 38},  {12, 38}, {13, 37},
               {100, 20}, {187, 3}, {188, 2}, {192, 2}, {193, 1}, {500, 1}, {32767, 1}};
  for (const auto& c : cases) EXPECT_EQ(GravityInterval(c.lines), c.interval) << c.lines;
  for (int lines = 1; lines < 400; ++lines) {
    const int step = GravityInterval(lines - 1) - GravityInterval(lines);
    ASSERT_TRUE(step == 0 || step == 1) << lines;
  }
}

class Gravity : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    SpawnPiece(1);
    SpawnPiece(2);
  }
};

TEST_F(Gravity, FallsOneRowWhenMoreThanTheIntervalHasPassed) {
  const struct {
    int lines, waited;
    bool falls;
  } cases[] = {{0, 40, false},  {0, 41, true},  {3, 39, false}, {3, 40, true},
               {193, 1, false}, {193, 2, true}, {0, -50, false}};
  for (const auto& c : cases) {
    SetPiece(1, T, 0, 4, 0);
    Player(1).Lines = static_cast<int16_t>(c.lines);
    StampAt(GravitySlot(1), 5000);
    ClockTo(5000 + c.waited);
    GravityStep(1);
    EXPECT_EQ(Player(1).Row, c.falls ? 1 : 0) << c.lines << " lines, " << c.waited;
    // A step that acts starts the interval again; one that waits leaves the stamp alone.
    ClockTo(5000 + c.waited + 100);
    EXPECT_EQ(ElapsedSince(GravitySlot(1)), c.falls ? 100 : c.waited + 100)
        << c.lines << " lines, " << c.waited;
  }
}

TEST_F(Gravity, AMovedPieceIsRedrawnOneRowLower) {
  SetVideoMode(GraphicsMode);
  SetPiece(2, T, 0, 4, 6);
  DrawPiece(2);
  ClockTo(100000);
  GravityStep(2);
  EXPECT_EQ(Player(2).Row, 7);
  EXPECT_TRUE(ShowsPiece(2, T, 0, 4, 7));
  // Cell (4, 7), the left end of the T's bar before the move, is empty now.
  for (int k = 0; k < PlaneCount; ++k)
    for (int j = 0; j < BlockHeight; ++j)
      EXPECT_EQ(Video.Planes[k][(FieldScanline(7) + j) * BytesPerScanline + FieldByteColumn(2, 4)],
                0)
          << "plane " << k << " line " << j;
}

TEST_F(Gravity, ARestingPieceIsPlacedAndTheNextOneShownOneRowBelowItsSpawnRow) {
  SetPiece(1, Square, 0, 1, 18);
  const int next = Player(1).NextPiece;
  ClockTo(100000);
  GravityStep(1);
  EXPECT_EQ(Field(1).Cell(1, 18), 1);
  EXPECT_EQ(Field(1).Cell(2, 19), 1);
  EXPECT_EQ(FilledCells(1), 4);
  EXPECT_EQ(Player(1).Piece, next);
  EXPECT_EQ(Player(1).Column, 4);
  EXPECT_EQ(Player(1).Row, 1);
  EXPECT_TRUE(ShowsPiece(1, next, 0, 4, 1));
}

TEST_F(Gravity, ADroppedPieceIsPlacedAtTheNextStepWhateverTheInterval) {
  SetPiece(1, Square, 0, 4, 0);
  Drop(1);
  StampAt(GravitySlot(1), 5000);
  ClockTo(5001);
  GravityStep(1);
  EXPECT_FALSE(Player(1).Dropped);
  EXPECT_EQ(Field(1).Cell(4, 18), 1);
  EXPECT_EQ(Player(1).Row, 1);
}

TEST_F(Gravity, ANewPieceThatRestsAtOnceIsPlacedAtOnceUntilTheGameEnds) {
  // Columns 2 to 10 filled from row 3 down, and column 4 from row 2.
  for (int r = 3; r < 20; ++r) FillRow(1, r, 1);
  Field(1).Cell(4, 2) = 1;
  // Player 2 is ahead, so the piece after the next comes from the stored sequence.
  SpawnPiece(2);
  SpawnPiece(2);
  Player(1).NextPiece = Square;  // rests on column 4, row 2, without meeting anything
  PieceSequence[1] = Square;     // then meets the first square
  SetPiece(1, Square, 0, 8, 1);
  const int before = FilledCells(1);
  StampAt(PlacingSlot(1), 5000);
  Player(1).Dropped = true;
  ClockTo(5000);
  GravityStep(1);
  EXPECT_TRUE(Player(1).GameOver);
  EXPECT_EQ(Field(1).Cell(8, 1), 1);  // the first, where it lay
  EXPECT_EQ(Field(1).Cell(4, 0), 1);  // the second, placed at its spawn row
  EXPECT_EQ(Field(1).Cell(5, 1), 1);
  EXPECT_EQ(FilledCells(1), before + 8);  // the third meets the second and adds nothing new
  EXPECT_EQ(Player(1).Row, 0);            // not moved down after the game ended
  EXPECT_EQ(Player(1).Score, 30);         // three pieces, each placed at once
}

// The tests of a move are the same rules on any playfield, not only on the player's.
TEST_F(Moves, TheMoveTestsLookAtTheFieldTheyAreGivenAndChangeNothing) {
  Playfield other = Field(1);
  const FallingPiece piece{T, 0, 4, 5};  // blocks (4..6, 6) and the stem (5, 7)
  SetPiece(1, Bar, 1, 0, 0);
  const PlayerState before = Player(1);
  EXPECT_TRUE(CanMoveLeft(other, piece));
  EXPECT_TRUE(CanMoveRight(other, piece));
  EXPECT_TRUE(CanRotate(other, piece));
  EXPECT_EQ(DropRow(other, piece), 17);  // the stem on the floor
  other.Cell(3, 6) = 1;
  other.Cell(7, 6) = 1;
  other.Cell(5, 5) = 1;  // where the turned T's upper block goes
  other.Cell(5, 12) = 1;
  EXPECT_FALSE(CanMoveLeft(other, piece));
  EXPECT_FALSE(CanMoveRight(other, piece));
  EXPECT_FALSE(CanRotate(other, piece));
  EXPECT_EQ(DropRow(other, piece), 9);  // the stem in row 11
  EXPECT_TRUE(PieceRestsAt(other, piece, 9));
  EXPECT_FALSE(PieceRestsAt(other, piece, 8));
  // The player's own field and piece are left as they were.
  EXPECT_EQ(Field(1).Cell(3, 6), 0);
  EXPECT_EQ(Player(1).Column, before.Column);
  EXPECT_EQ(Player(1).Rotation, before.Rotation);
  const FallingPiece own = FallingPieceOf(1);
  EXPECT_EQ(own.Piece, Bar);
  EXPECT_EQ(own.Rotation, 1);
}

}  // namespace
