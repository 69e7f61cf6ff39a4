/*
 * Checks what NewGame resets, what it leaves alone and what it draws from the random generator.
 * PlayAMessyGame first fills the shared game state with values that a new game must not inherit,
 * then NewGame runs and the tests compare the player records, playfields, sequence, boss screen
 * and timer slots. A fake host in scope supplies the clock and date. One further test pins down
 * how playfield cells are laid out in memory.
 */
#include "game/players.h"

#include <gtest/gtest.h>

#include <set>

#include "game/key_dispatch.h"
#include "game/timer_slots.h"
#include "graphics/palettes.h"
#include "pc/dos/random.h"
#include "screens/boss_screen.h"
#include "screens/boss_screen_image.h"
#include "support/fake_host.h"

namespace {

// Leaves everything a game can change in a state no new game starts from.
void PlayAMessyGame() {
  for (int player = 1; player <= 2; ++player) {
    PlayerState& p = Player(player);
    p.Column = 7;
    p.Row = 15;
    p.Piece = 5;
    p.Rotation = 3;
    // 99 is no piece kind, so a value left over from here cannot pass for a freshly drawn piece.
    p.NextPiece = 99;
    p.SeqPos = 1234;
    p.Score = -4321;
    p.Lines = 77;
    p.Level = 3;
    p.GameOver = true;
    p.Dropped = true;
    p.PreviewOn = true;
    p.GuideOn = true;
    p.GuideLineColumn = 2;
    p.LineRun = 2;
    p.Nastarovjes = 5;
    p.SweepActive = true;
    p.SweepFrequency = 900;
    p.YinYangActive = true;
    p.YinYangFrequency = 1500;
    p.YinYangCycle = 3;
    p.ToneFrequency = 2000;
    p.ToneDuration = 40;
    p.FillRows = 26;
    // Blocks everywhere in the playing area, and a wall and floor knocked out.
    for (int c = 1; c <= 10; ++c)
      for (int r = 0; r < 20; ++r) Field(player).Cell(c, r) = 1;
    // Damages the left wall, the right wall and the floor, so the playfield test notices if
    // NewGame clears the inside without rebuilding the border.
    Field(player).Cell(0, 5) = 0;
    Field(player).Cell(11, 19) = 0;
    Field(player).Cell(6, 20) = 0;
  }
  SeqLast = 4000;
  PieceSequence[0] = 6;
  SoundOn = false;
  PaletteIndex = 2;
  CurrentKey = "A";
  LastChar = 'a';
  LeaderPhase = 0;
  NumberText = "12345";
  BossCursorColumn = 40;
  BossCursorRow = 12;
  // A text cell is a character byte followed by an attribute byte, 80 cells to a row. Row 3,
  // column 1 is cell 241, so its character is byte 482; the next line changes an attribute
  // instead.
  BossText[2 * (3 * 80 + 1)] = 'X';
  BossText[2 * (10 * 80 + 5) + 1] = 0x4F;
}

TEST(NewGame, ResetsEveryPlayerFieldAndKeepsThoseSetBeforeUse) {
  FakeHostScope scope;
  PlayAMessyGame();
  NewGame();
  for (int player = 1; player <= 2; ++player) {
    SCOPED_TRACE("player " + std::to_string(player));
    const PlayerState& p = Player(player);
    // Set by the first spawn or the first guide line before anything reads them.
    EXPECT_EQ(p.Column, 7);
    EXPECT_EQ(p.Row, 15);
    EXPECT_EQ(p.Piece, 5);
    EXPECT_EQ(p.Rotation, 3);
    EXPECT_EQ(p.GuideLineColumn, 2);
    EXPECT_EQ(p.ToneDuration, 40);

    // -1 is the position before entry 0: no sequence entry has been taken yet.
    EXPECT_EQ(p.SeqPos, -1);
    EXPECT_EQ(p.Score, 0);
    EXPECT_EQ(p.Lines, 0);
    EXPECT_EQ(p.Level, 0);
    EXPECT_FALSE(p.GameOver);
    EXPECT_FALSE(p.Dropped);
    EXPECT_FALSE(p.PreviewOn);
    EXPECT_FALSE(p.GuideOn);
    EXPECT_EQ(p.LineRun, 0);
    EXPECT_EQ(p.Nastarovjes, 0);
    EXPECT_FALSE(p.SweepActive);
    EXPECT_EQ(p.SweepFrequency, 0);
    EXPECT_FALSE(p.YinYangActive);
    EXPECT_EQ(p.YinYangFrequency, 0);
    EXPECT_EQ(p.YinYangCycle, 0);
    EXPECT_EQ(p.ToneFrequency, 0);
    EXPECT_EQ(p.FillRows, 0);
  }
}

TEST(NewGame, ResetsTheSharedSwitchesAndEmptiesTheSequence) {
  FakeHostScope scope;
  PlayAMessyGame();
  NewGame();
  EXPECT_EQ(SeqLast, -1);
  EXPECT_TRUE(SoundOn);
  EXPECT_EQ(PaletteIndex, 0);
  EXPECT_EQ(CurrentKey, "  ");
  EXPECT_EQ(LastChar, 255);
  EXPECT_EQ(LeaderPhase, 3);
  EXPECT_EQ(NumberText, "12345");  // scratch, rewritten before every use
}

TEST(NewGame, BothPlayersGetTheSameSingleRandomFirstPiece) {
  FakeHostScope scope;
  std::set<int> kinds;
  // Sixty seeds are tried so that all seven kinds turn up as first piece, which the count after
  // the loop asks for.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SeedRandom(seed);
    const int expected = RandomBelow(7);
    const int following = RandomBelow(7);
    // Seeding again replays the numbers just noted. PlayAMessyGame draws none, so the first of
    // them goes to NewGame.
    SeedRandom(seed);
    PlayAMessyGame();
    NewGame();
    EXPECT_EQ(Player(1).NextPiece, expected) << "seed " << seed;
    EXPECT_EQ(Player(2).NextPiece, expected) << "seed " << seed;
    // Exactly one number was drawn.
    EXPECT_EQ(RandomBelow(7), following) << "seed " << seed;
    kinds.insert(Player(1).NextPiece);
  }
  EXPECT_EQ(kinds.size(), 7u);
}

TEST(NewGame, BuildsEmptyPlayingAreasInsideWallsAndFloor) {
  FakeHostScope scope;
  PlayAMessyGame();
  NewGame();
  for (int player = 1; player <= 2; ++player) {
    const Playfield& field = Field(player);
    for (int c = 0; c < FieldColumns; ++c)
      for (int r = 0; r < FieldRows; ++r) {
        // Walls are columns 0 and 11 down to row 20, and the floor is row 20 between them. Row 21
        // and column 12 belong to the array but must stay empty.
        const bool wall = (c == 0 || c == 11) && r <= 20;
        const bool floor = r == 20 && c <= 11;
        EXPECT_EQ(field.Cell(c, r), (wall || floor) ? 1 : 0)
            << "player " << player << " column " << c << " row " << r;
      }
  }
}

TEST(Playfield, CellsAreStoredColumnByColumn) {
  Playfield field;
  field.Cell(3, 7) = 1;
  // Each column holds 22 rows, so column 3, row 7 is cell 73. Column 12, row 21 is cell 285, the
  // last one.
  EXPECT_EQ(field.Cells[3 * 22 + 7], 1);
  field.Cell(12, 21) = 1;
  EXPECT_EQ(field.Cells[FieldCells - 1], 1);
}

TEST(NewGame, RestoresTheStoredBossScreenAndItsCursor) {
  FakeHostScope scope;
  PlayAMessyGame();
  // Makes sure the mess really changed the text; otherwise the comparison after NewGame would
  // prove nothing.
  ASSERT_NE(BossText, BossScreen);
  NewGame();
  EXPECT_EQ(BossText, BossScreen);
  EXPECT_EQ(BossCursorColumn, 1);
  EXPECT_EQ(BossCursorRow, 1);
}

TEST(NewGame, StampsBothGravitySlotsAndTheLeaderSlot) {
  FakeHostScope scope;
  // Slot 3 is not among those a new game stamps. Its odd values must still be there at the end.
  TimerSlots[3] = TimerSlot{1, 2, 3, 4, 5, 6};
  scope.Host.Today.Day = 17;
  // The fake clock moves on 1 ms at each reading. Starting at 60 ms, the readings from 61 to 69 ms
  // all give hundredth 6, so the stamps and the elapsed times of 0 hold although several readings
  // are made.
  scope.Host.Ms = (9 * 3600 + 8 * 60 + 7) * 1000 + 60;
  NewGame();
  for (uint8_t slot : {uint8_t{1}, uint8_t{2}, uint8_t{9}}) {
    SCOPED_TRACE("slot " + std::to_string(slot));
    EXPECT_EQ(TimerSlots[slot].Hour, 9);
    EXPECT_EQ(TimerSlots[slot].Minute, 8);
    EXPECT_EQ(TimerSlots[slot].Second, 7);
    EXPECT_EQ(TimerSlots[slot].Hundredths, 6);
    EXPECT_EQ(TimerSlots[slot].StampDay, 17);
    EXPECT_EQ(ElapsedSince(slot), 0);
  }
  EXPECT_EQ(TimerSlots[3].Hour, 1);
  EXPECT_EQ(TimerSlots[3].StampDay, 5);
}

}  // namespace
