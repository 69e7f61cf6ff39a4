/*
 * Checks the piece sequence that both players share: whoever is ahead adds to it, and the other
 * later gets the same pieces. Tests call SpawnPiece for either player in a chosen order, then
 * compare positions, next pieces and the distance shown on the screen. Player positions, the last
 * filled entry and the random generator carry over from one spawn to the next, so the order of
 * spawns decides each expected value. The later tests cover the limits: a player who is out, a
 * full sequence, and a new piece that has no room.
 */
#include "game/sequence.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/pieces.h"
#include "game/play_fixture.h"
#include "screens/graphics_text.h"

namespace {

constexpr int Green = 2;
constexpr int DarkGrey = 8;

class Sequence : public PlayTest {
 protected:
  // Spawns for the player and returns the kind that came into play.
  static int Spawn(int player) {
    SpawnPiece(player);
    return Player(player).Piece;
  }
  static void ExpectSequenceInvariant() {
    // While both players are in the game, the last filled entry is the position of the one ahead,
    // and each next piece is the entry at that player's own position. A player still at -1 has no
    // entry to compare.
    const int ahead = std::max(Player(1).SeqPos, Player(2).SeqPos);
    EXPECT_EQ(SeqLast, ahead);
    for (int player = 1; player <= 2; ++player) {
      const PlayerState& p = Player(player);
      if (p.SeqPos < 0) continue;
      EXPECT_EQ(p.NextPiece, PieceSequence[p.SeqPos]) << "player " << player;
    }
  }
};

TEST_F(Sequence, BothPlayersStartWithTheSamePiecesAndTheDistanceFlashesOne) {
  const int first = Player(1).NextPiece;
  SpawnPiece(1);
  EXPECT_TRUE(ShowsText(" 1 ", 39, 19, Green, DarkGrey));
  SpawnPiece(2);
  EXPECT_TRUE(ShowsText("   ", 39, 19, Green, DarkGrey));
  EXPECT_EQ(Player(1).Piece, first);
  EXPECT_EQ(Player(2).Piece, first);
  EXPECT_EQ(Player(1).NextPiece, Player(2).NextPiece);
  EXPECT_EQ(SeqLast, 0);
  EXPECT_EQ(Player(1).SeqPos, 0);
  EXPECT_EQ(Player(2).SeqPos, 0);
  for (int player = 1; player <= 2; ++player) {
    const PlayerState& p = Player(player);
    EXPECT_EQ(p.Column, 4);
    EXPECT_EQ(p.Row, 0);
    EXPECT_EQ(p.Rotation, 0);
    EXPECT_TRUE(ShowsPiece(player, first, 0, 4, 0));
  }
}

TEST_F(Sequence, AKindIsDrawnAtEverySpawnAlsoWhenItIsNotUsed) {
  SeedRandom(99);
  std::vector<int> draws;
  // Notes the numbers in advance; the second seeding makes NewGame and the spawns draw the same
  // four in the same order.
  for (int i = 0; i < 4; ++i) draws.push_back(RandomBelow(PieceKinds));
  SeedRandom(99);
  NewGame();      // draws[0]: the first piece of both
  SpawnPiece(1);  // draws[1] becomes entry 0
  SpawnPiece(2);  // draws[2] is drawn and thrown away
  SpawnPiece(1);  // draws[3] becomes player 1's next piece
  EXPECT_EQ(Player(2).Piece, draws[0]);
  EXPECT_EQ(Player(2).NextPiece, draws[1]);
  EXPECT_EQ(Player(1).Piece, draws[1]);
  EXPECT_EQ(Player(1).NextPiece, draws[3]);
}

TEST_F(Sequence, ThreeAheadAndBackGivesTheSamePiecesAndCountsTheDistanceDown) {
  SpawnPiece(1);
  SpawnPiece(2);
  std::vector<int> ahead;
  for (int i = 1; i <= 3; ++i) {
    // Spawn returns the piece that came into play, which was the next piece until then. These are
    // the kinds player 2 must get in the same order.
    ahead.push_back(Spawn(1));
    EXPECT_EQ(SequenceDistance(), i);
    ExpectSequenceInvariant();
  }
  EXPECT_TRUE(ShowsText(" 3 ", 39, 19, Green, DarkGrey));
  EXPECT_EQ(Player(2).SeqPos, 0);
  const char* countdown[] = {" 2 ", " 1 ", "   "};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Spawn(2), ahead[i]) << "piece " << i;
    EXPECT_TRUE(ShowsText(countdown[i], 39, 19, Green, DarkGrey)) << "after piece " << i;
    ExpectSequenceInvariant();
  }
  EXPECT_EQ(SeqLast, 0);
  EXPECT_EQ(Player(1).NextPiece, Player(2).NextPiece);
}

TEST_F(Sequence, TwoDigitDistancesAreCentredAndWipeTheirLongerNeighbour) {
  SpawnPiece(1);
  SpawnPiece(2);
  for (int i = 0; i < 10; ++i) SpawnPiece(1);
  EXPECT_TRUE(ShowsText(" 10 ", 38, 19, Green, DarkGrey));
  SpawnPiece(2);
  // The 1 of the 10 stood in column 39. The blank in front of the 9 now covers it, so no digit of
  // the longer number remains.
  EXPECT_TRUE(ShowsText("  9 ", 38, 19, Green, DarkGrey));
}

TEST_F(Sequence, AfterTheLeaderIsOutTheOtherUsesUpItsPiecesAndThenTheDistanceGrows) {
  SpawnPiece(1);
  SpawnPiece(2);
  std::vector<int> ahead;
  for (int i = 0; i < 2; ++i) ahead.push_back(Spawn(2));
  Player(2).GameOver = true;
  EXPECT_EQ(Spawn(1), ahead[0]);
  EXPECT_EQ(SequenceDistance(), 1);
  EXPECT_EQ(Spawn(1), ahead[1]);
  EXPECT_EQ(SequenceDistance(), 0);
  // SeqLast is 2 here, so the sequence holds entries 0 to 2. More than three kinds can follow
  // without a longer sequence only if an entry is rewritten.
  const int length = SeqLast;
  std::set<int> kinds;
  for (int i = 1; i <= 30; ++i) {
    kinds.insert(Spawn(1));
    // The distance grows by one per spawn although the sequence does not, because the position of
    // the player who is out moves down instead.
    EXPECT_EQ(SequenceDistance(), i);
    EXPECT_EQ(SeqLast, length);
    EXPECT_EQ(Player(1).NextPiece, PieceSequence[Player(1).SeqPos]);
  }
  EXPECT_GT(kinds.size(), 3u) << "the lone player still gets random pieces";
}

TEST_F(Sequence, AnOutPlayersPositionStopsBeforeItWrapsRound) {
  SpawnPiece(1);
  SpawnPiece(2);
  Player(2).GameOver = true;
  std::set<int> lastKinds;
  // Enough spawns to carry a 16-bit position that falls by one each time past its lowest value,
  // -32768.
  for (int i = 0; i < 40000; ++i) {
    const int kind = Spawn(1);
    // The last hundred spawns happen long after the position has stopped, and they must still
    // bring varied pieces.
    if (i >= 39900) lastKinds.insert(kind);
  }
  EXPECT_EQ(Player(2).SeqPos, -32767);
  // The distance is player 1's position minus player 2's, and subtracting -32767 adds 32767.
  EXPECT_EQ(SequenceDistance(), 32767 + Player(1).SeqPos);
  EXPECT_TRUE(ShowsText(" 32767 ", 37, 19, Green, DarkGrey));
  EXPECT_EQ(Player(1).NextPiece, PieceSequence[Player(1).SeqPos]);
  EXPECT_GT(lastKinds.size(), 3u);
}

TEST_F(Sequence, AFullSequenceKeepsTheLeaderAtMost5000AheadAndWritesNothingBeyondIt) {
  SpawnPiece(1);
  SpawnPiece(2);
  std::vector<int> ahead;
  // The first 5000 spawns take player 1 from entry 0 to entry 5000. The other 1000 have to leave
  // the position there.
  for (int i = 0; i < 6000; ++i) {
    ahead.push_back(Spawn(1));
    ASSERT_LE(SeqLast, SequenceCapacity - 1);
  }
  EXPECT_EQ(SeqLast, 5000);
  EXPECT_EQ(Player(1).SeqPos, 5000);
  EXPECT_EQ(Player(1).NextPiece, PieceSequence[5000]);
  EXPECT_EQ(SequenceDistance(), 5000);
  // The slower player gets the same pieces as far as the sequence held them.
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(Spawn(2), ahead[i]) << "piece " << i;
  // Player 2 needs exactly 5000 spawns to get from entry 0 to entry 5000, where both have the same
  // next piece again.
  EXPECT_EQ(SequenceDistance(), 0);
  EXPECT_EQ(Player(2).NextPiece, Player(1).NextPiece);
  ExpectSequenceInvariant();
}

TEST_F(Sequence, PreviewIsRedrawnAtEverySpawnWhileItIsOn) {
  SpawnPiece(1);
  SpawnPiece(2);
  Player(2).PreviewOn = true;
  SpawnPiece(2);
  const int next = Player(2).NextPiece;
  const PreviewSpot spot = PreviewOf(next);
  // Player 2's preview lies 12 byte columns to the right of player 1's, at the same scanline.
  EXPECT_TRUE(ShowsImage(next, 0, spot.ByteColumn + 12, spot.Scanline));
  // Player 1's box stays empty.
  for (int k = 0; k < PlaneCount; ++k)
    for (int j = 0; j < PieceImageHeight; ++j)
      for (int i = 0; i < PieceImageWidth; ++i)
        ASSERT_EQ(Video.Planes[k][(65 + j) * BytesPerScanline + 30 + i], 0);
}

TEST_F(Sequence, APieceThatMeetsTheStackEndsTheGameAndIsStillPlacedAndScored) {
  SpawnPiece(1);
  SpawnPiece(2);
  // Every column but one filled from row 2 down: no row is full, and any new piece meets it.
  for (int r = 2; r < 20; ++r) FillRow(1, r, 1);
  Player(1).NextPiece = 1;  // the square, in columns 4 and 5 of rows 0 and 1
  // The square takes up rows 0 and 1 and would fit above the stack, so this block is what it runs
  // into.
  Field(1).Cell(5, 1) = 1;
  // The placing slot is stamped at 1000 and the spawn happens at 1050, which gives the 50
  // hundredths behind the score of 9.
  StampAt(PlacingSlot(1), 1000);
  ClockTo(1050);
  SpawnPiece(1);
  EXPECT_TRUE(Player(1).GameOver);
  EXPECT_FALSE(Player(2).GameOver);
  EXPECT_EQ(Field(1).Cell(4, 0), 1);
  EXPECT_EQ(Field(1).Cell(5, 0), 1);
  EXPECT_EQ(Field(1).Cell(4, 1), 1);
  EXPECT_EQ(Player(1).Score, 9);  // placed at once, 0.5 s after the previous piece appeared
  EXPECT_TRUE(ShowsText("9     ", 19, 22, 15, 7));
  // The banner slot has to be stamped by the spawn itself. The clock moves on with each reading,
  // so one hundredth may already have passed.
  EXPECT_LE(ElapsedSince(BannerSlot(1)), 1);
}

TEST_F(Sequence, TheGameOverTestLooksOnlyAtColumns4To7AndRows0To3) {
  SpawnPiece(1);
  SpawnPiece(2);
  // Fills the playing area except the four by four box of a piece at column 4, row 0. A test that
  // looked one cell further would find a block and end the game.
  for (int c = 1; c <= 10; ++c)
    for (int r = 0; r < 20; ++r)
      if (c < 4 || c > 7 || r > 3) Field(1).Cell(c, r) = 1;
  for (int kind = 0; kind < PieceKinds; ++kind) {
    Player(1).NextPiece = static_cast<int16_t>(kind);
    SpawnPiece(1);
    ASSERT_FALSE(Player(1).GameOver) << "kind " << kind;
  }
}

}  // namespace
