/*
 * Checks what happens once a piece lands: PlacePiece writes its blocks into the field and scores
 * by time and level, then CheckLines removes full rows, counts lines, level and run, and starts
 * the sweep. A further check does nothing until StepLineClearSweep has run its five steps, so
 * tests that check repeatedly finish the sweep in between. A run of four lines earns a Nastarovje,
 * and RequestYinYang spends three of them. Results are read from the player state, the field cells
 * and the screen.
 */
#include "game/landing.h"

#include <gtest/gtest.h>

#include "game/play_fixture.h"
#include "game/sequence.h"
#include "hud/effects.h"
#include "screens/graphics_text.h"

namespace {

constexpr int Bar = 2;
constexpr int Square = 1;
constexpr int White = 15;
constexpr int LightGrey = 7;

TEST(PlacingPoints, TenForAnInstantPieceLessEverySecondAndBelowZeroAfterElevenSeconds) {
  // The points are 10 - t / 100 cut toward zero, plus 5 per level. At 901 the 0.99 left becomes 0,
  // at 1099 the -0.99 does too, so level 0 gives nothing from 901 to 1099 and -1 from 1100. At
  // 2500 and level 3, -15 + 15 is 0.
  const struct {
    int t, level, points;
  } cases[] = {{0, 0, 10},     {1, 0, 9},    {50, 0, 9},    {50, 3, 24},   {100, 0, 9},
               {101, 0, 8},    {200, 0, 8},  {801, 0, 1},   {900, 0, 1},   {901, 0, 0},
               {1050, 0, 0},   {1099, 0, 0}, {1100, 0, -1}, {1199, 0, -1}, {1200, 0, -2},
               {2500, 0, -15}, {2500, 3, 0}, {1100, 20, 99}};
  for (const auto& c : cases)
    EXPECT_EQ(PlacingPoints(c.t, c.level), c.points) << "t " << c.t << ", level " << c.level;
}

class Landing : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    SpawnPiece(1);
    SpawnPiece(2);
  }
  // Places the player's piece t hundredths after its appearance.
  void PlaceAfter(int player, int t) {
    // The stamp stands for the moment the piece appeared; the points depend on the time since
    // then.
    StampAt(PlacingSlot(player), 10000);
    ClockTo(10000 + t);
    PlacePiece(player);
  }
  // Lets the sweep of the last removal run out, as the game loop's five passes do.
  static void FinishSweep(int player) {
    for (int i = 0; i < 5; ++i) StepLineClearSweep(player);
    ASSERT_FALSE(Player(player).SweepActive);
  }
};

TEST_F(Landing, APlacedPieceFillsItsBlocksOnlyAndScoresByLevelAndSpeed) {
  SetPiece(2, Bar, 1, 6, 16);
  Field(2).Cell(6, 17) = 1;  // in the box but not under a block: stays as it is
  Player(2).Level = 3;
  PlaceAfter(2, 50);
  // The upright bar's blocks lie in column 1 of its box, so box column 6 puts them in column 7.
  // With the stray cell that makes 5 filled cells.
  for (int r = 16; r < 20; ++r) EXPECT_EQ(Field(2).Cell(7, r), 1) << r;
  EXPECT_EQ(FilledCells(2), 5);
  // 50 hundredths leave 9 of the 10 points, and level 3 adds 15.
  EXPECT_EQ(Player(2).Score, 24);
  EXPECT_TRUE(ShowsText("24    ", 63, 22, White, LightGrey));
  EXPECT_EQ(Player(1).Score, 0);
}

TEST_F(Landing, AFallingScoreLeavesNoDigitsBehind) {
  Player(1).Score = 101;
  SetPiece(1, Square, 0, 1, 18);
  PlaceAfter(1, 1250);  // -2
  EXPECT_EQ(Player(1).Score, 99);
  EXPECT_TRUE(ShowsText("99    ", 19, 22, White, LightGrey));
  // 2 + (10 - 25) = -13; the trailing blanks fill the text to six cells and wipe out longer
  // numbers.
  Player(1).Score = 2;
  SetPiece(1, Square, 0, 3, 18);
  PlaceAfter(1, 2500);
  EXPECT_TRUE(ShowsText("-13   ", 19, 22, White, LightGrey));
}

TEST_F(Landing, ScoresTooLongForTheirSixCellsShowTheLargestThatFits) {
  // The limit applies to the display alone, and the stored score keeps its value. The minus sign
  // takes one of the six cells, so the lowest number shown is -99999.
  const struct {
    int32_t score;
    const char* shown;
  } cases[] = {{999999, "999999"}, {1000000, "999999"}, {1234567, "999999"},
               {-99999, "-99999"}, {-100000, "-99999"}, {-5, "-5    "}};
  for (const auto& c : cases) {
    Player(1).Score = c.score;
    SetPiece(1, Square, 0, 1, 0);
    PlaceAfter(1, 1000);  // no points
    EXPECT_EQ(Player(1).Score, c.score);
    EXPECT_TRUE(ShowsText(c.shown, 19, 22, White, LightGrey)) << c.score;
  }
}

TEST_F(Landing, StackedFullRowsGoOnePerCheckAndSeparatedOnesInTheSameCheck) {
  // The counts follow from a scan that goes up from the bottom and moves on after a removal. With
  // 17, 18 and 19 full, removing 19 brings old 18 down to 19, already passed, and old 17 to 18,
  // which is removed next; old 18 waits for the second check. With 17 and 19 full, old 17 arrives
  // at 18 just in time.
  const struct {
    const char* name;
    int fullRows[3];
    int perCheck[3];
  } cases[] = {
      {"stacked", {18, 19, -1}, {1, 1, 0}},
      {"separated", {17, 19, -1}, {2, 0, 0}},
      {"three stacked", {17, 18, 19}, {2, 1, 0}},
      {"two apart", {15, 17, 19}, {3, 0, 0}},
  };
  for (const auto& c : cases) {
    NewGame();
    SpawnPiece(1);
    SpawnPiece(2);
    // One gap per row, in column r % 10 + 1, so these rows must not count wherever they shift to.
    for (int r = 10; r < 20; ++r) FillRow(1, r, r % 10 + 1);  // nearly full rows
    for (int row : c.fullRows)
      if (row >= 0) FillRow(1, row);
    for (int check = 0; check < 3; ++check) {
      const int before = Player(1).Lines;
      CheckLines(1);
      EXPECT_EQ(Player(1).Lines - before, c.perCheck[check]) << c.name << ", check " << check;
      EXPECT_EQ(Player(1).SweepActive, c.perCheck[check] > 0) << c.name << ", check " << check;
      // Without this the next check would wait for the sweep and count nothing.
      if (Player(1).SweepActive) FinishSweep(1);
    }
  }
}

TEST_F(Landing, TheLineCheckWaitsWhileTheSweepRuns) {
  FillRow(1, 19);
  FillRow(1, 18);
  CheckLines(1);
  EXPECT_EQ(Player(1).Lines, 1);
  // The row left over is full again in row 19, but four of the five sweep steps are not enough to
  // let it go.
  for (int step = 0; step < 4; ++step) {
    StepLineClearSweep(1);
    CheckLines(1);
    EXPECT_EQ(Player(1).Lines, 1) << "after sweep step " << step + 1;
  }
  StepLineClearSweep(1);
  CheckLines(1);
  EXPECT_EQ(Player(1).Lines, 2);
}

TEST_F(Landing, AnUprightBarCompletingFourRowsEarnsANastarovjeOverThreeChecks) {
  for (int r = 16; r < 20; ++r) FillRow(2, r, 5);
  SetPiece(2, Bar, 1, 4, 16);
  PlaceAfter(2, 10);
  uint8_t runs[3];
  for (int check = 0; check < 3; ++check) {
    CheckLines(2);
    // The bar fills column 5 of rows 16 to 19. The first check takes old rows 19 and 17, the
    // second old 18 and the third old 16, so the run goes 2, 3 and then 4, which resets it to 0.
    runs[check] = Player(2).LineRun;
    if (check < 2) FinishSweep(2);
  }
  EXPECT_EQ(runs[0], 2);
  EXPECT_EQ(runs[1], 3);
  EXPECT_EQ(runs[2], 0);  // the fourth line: a Nastarovje, and the run starts again
  EXPECT_EQ(Player(2).Lines, 4);
  EXPECT_EQ(Player(2).Nastarovjes, 1);
  EXPECT_EQ(Player(2).ToneFrequency, 2000);
  EXPECT_EQ(Player(2).ToneDuration, 40);
  EXPECT_LE(ElapsedSince(ToneSlot(2)), 1);
  EXPECT_TRUE(
      ShowsPicture(CounterImages[5].data(), CounterImageWidth, CounterImageHeight, 72, 251));
  EXPECT_EQ(FilledCells(2), 0);
  EXPECT_EQ(Player(1).Nastarovjes, 0);
}

TEST_F(Landing, ACheckThatFindsNothingEndsTheRun) {
  FillRow(1, 19);
  CheckLines(1);
  FinishSweep(1);
  CheckLines(1);  // nothing full
  FillRow(1, 19);
  CheckLines(1);
  // The empty check set the run back to 0, so this line counts as 1 and not 2, while Lines keeps
  // its total.
  EXPECT_EQ(Player(1).LineRun, 1);
  EXPECT_EQ(Player(1).Lines, 2);
}

TEST_F(Landing, ANastarovjeWithTheSoundOffIsCountedInSilence) {
  SoundOn = false;
  // One more line completes the run of four.
  Player(1).LineRun = 3;
  FillRow(1, 19);
  CheckLines(1);
  EXPECT_EQ(Player(1).Nastarovjes, 1);
  EXPECT_EQ(Player(1).ToneFrequency, 0);
}

TEST_F(Landing, EveryTwentiethLineRaisesTheLevelAndShowsTheCount) {
  Player(1).Lines = 18;
  FillRow(1, 19);
  FillRow(1, 17);
  CheckLines(1);
  EXPECT_EQ(Player(1).Lines, 20);
  EXPECT_EQ(Player(1).Level, 1);
  EXPECT_TRUE(ShowsText("20    ", 19, 23, White, LightGrey));
  // The level goes up by one on reaching a multiple of 20 and is not worked out from the total: 60
  // lines give level 2 here, not 3.
  Player(1).Lines = 59;
  FinishSweep(1);
  FillRow(1, 19);
  CheckLines(1);
  EXPECT_EQ(Player(1).Level, 2);
}

TEST_F(Landing, ABlockInRow0StaysAndGainsACopyBelow) {
  Field(1).Cell(3, 0) = 1;
  Field(1).Cell(8, 5) = 1;
  FillRow(1, 19);
  CheckLines(1);
  // Rows 0 to 18 are copied one row down and row 0 is not cleared, so the block at (3, 0) now
  // exists twice and the field holds 3 cells.
  EXPECT_EQ(Field(1).Cell(3, 0), 1);
  EXPECT_EQ(Field(1).Cell(3, 1), 1);
  EXPECT_EQ(Field(1).Cell(8, 5), 0);
  EXPECT_EQ(Field(1).Cell(8, 6), 1);
  EXPECT_EQ(FilledCells(1), 3);
}

TEST_F(Landing, TheFallingPieceIsOnTheScreenWhereItWasAfterARemoval) {
  SetPiece(1, Square, 0, 4, 3);
  // The falling piece is in the picture but not in the field's cells. It covers rows 3 and 4, so a
  // copy shifted down with the picture would show in row 5.
  DrawPiece(1);
  FillRow(1, 19);
  CheckLines(1);
  EXPECT_TRUE(ShowsPiece(1, Square, 0, 4, 3));
  // The moved picture leaves no copy of the piece one row lower.
  for (int k = 0; k < PlaneCount; ++k)
    for (int j = 0; j < BlockHeight; ++j)
      for (int i = 0; i < 4; ++i)
        ASSERT_EQ(
            Video.Planes[k][(FieldScanline(5) + j) * BytesPerScanline + FieldByteColumn(1, 4) + i],
            0)
            << "plane " << k << " line " << j << " byte " << i;
}

TEST_F(Landing, AYinYangCostsThreeNastarovjesAndIsRefusedAudiblyWithFewer) {
  // With a yin-yang already active the request costs nothing and makes no sound, even with 6 held.
  // A refusal for want of Nastarovjes sets the 333 tone, unless the sound is off.
  const struct {
    uint8_t held;
    bool sound, alreadyActive;
    uint8_t left;
    bool starts;
    int tone;
  } cases[] = {
      {0, true, false, 0, false, 333}, {2, true, false, 2, false, 333},
      {2, false, false, 2, false, 0},  {3, true, false, 0, true, 0},
      {7, true, false, 4, true, 0},    {6, true, true, 6, false, 0},
  };
  for (const auto& c : cases) {
    PlayerState& p = Player(1);
    p.Nastarovjes = c.held;
    p.YinYangActive = c.alreadyActive;
    // A refused case leaves 333 here, which would otherwise carry over into the next one.
    p.ToneFrequency = 0;
    SoundOn = c.sound;
    RequestYinYang(1);
    EXPECT_EQ(p.Nastarovjes, c.left) << int(c.held);
    EXPECT_EQ(p.YinYangActive, c.starts || c.alreadyActive) << int(c.held);
    EXPECT_EQ(p.ToneFrequency, c.tone) << int(c.held);
    if (c.tone != 0) {
      EXPECT_EQ(p.ToneDuration, 30);
    }
    EXPECT_EQ(Player(2).YinYangActive, false);
  }
}

TEST_F(Landing, SpendingAYinYangRedrawsTheCounter) {
  Player(1).Nastarovjes = 3;
  RequestYinYang(1);
  EXPECT_TRUE(ShowsPicture(CounterImages[0].data(), CounterImageWidth, CounterImageHeight, 0, 251));
}

}  // namespace
