/*
 * Runs the timed effects of the game, the line clear sweep, the yin yang and the one-shot tone, by
 * calling their step functions by hand. Each effect keeps its progress in the player's state and
 * moves on a little per call, so the tests set the clock, call the step and look at that state.
 * What was sounded is read from the host's list of tone events, in which an Hz of 0 ends a sound.
 */
#include "hud/effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/landing.h"
#include "game/play_fixture.h"
#include "game/sequence.h"
#include "screens/graphics_text.h"

namespace {

class Effects : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    SpawnPiece(1);
    SpawnPiece(2);
    // Drops whatever was sounded during the set-up, so that the tests can compare the whole list.
    host().Tones.clear();
  }
  std::vector<int> Tones() {
    std::vector<int> hz;
    for (const ToneEvent& e : host().Tones) hz.push_back(e.Hz);
    return hz;
  }
};

TEST(ChirpNote, OddThousandsSoundAsThemselvesEvenOnesAsOneThousand) {
  const int cases[][2] = {{3000, 3000}, {6000, 1000}, {9000, 9000}, {12000, 1000}, {15000, 15000}};
  for (const auto& c : cases) EXPECT_EQ(ChirpNote(c[0]), c[1]) << c[0];
}

// The sweep's frequency climbs by 3000 a call and goes through ChirpNote, so 6000 and 12000 are
// heard as 1000. Five calls give six tones, the closing 0 included.
TEST_F(Effects, TheSweepTakesFiveCallsWithFourNotesAndAClick) {
  Player(1).SweepActive = true;
  for (int call = 1; call <= 5; ++call) {
    EXPECT_TRUE(Player(1).SweepActive) << call;
    StepLineClearSweep(1);
  }
  EXPECT_FALSE(Player(1).SweepActive);
  EXPECT_EQ(Player(1).SweepFrequency, 0);
  EXPECT_EQ(Tones(), (std::vector<int>{3000, 1000, 9000, 1000, 15000, 0}));
  StepLineClearSweep(1);
  EXPECT_EQ(Tones().size(), 6u) << "an ended sweep does nothing";
}

TEST_F(Effects, WithTheSoundOffTheSweepStepsAtTheSamePaceSilently) {
  SoundOn = false;
  Player(2).SweepActive = true;
  for (int call = 1; call <= 4; ++call) StepLineClearSweep(2);
  EXPECT_TRUE(Player(2).SweepActive);
  StepLineClearSweep(2);
  EXPECT_FALSE(Player(2).SweepActive);
  // The notes are left out, but the closing 0 is sent even with the sound off.
  EXPECT_EQ(Tones(), (std::vector<int>{0}));
}

TEST_F(Effects, AYinYangRemovesTheBottomRowFourTimesAfterTwoNoteChirps) {
  // Rows 12 to 19: row r has column r - 9 empty, so that every row can be told apart.
  for (int r = 12; r < 20; ++r) FillRow(1, r, r - 9);
  SetPiece(1, 1, 0, 4, 2);
  Player(1).Lines = 18;
  Player(1).Nastarovjes = 3;
  RequestYinYang(1);
  int64_t t = 20000;
  int cycles = 0;
  // The limit of 100 ends the loop if the yin yang never does; the count below then fails instead
  // of the test hanging.
  while (Player(1).YinYangActive && cycles < 100) {
    ClockTo(t);
    StepYinYang(1);
    t += 1;
    ++cycles;
  }
  EXPECT_EQ(cycles, 12);  // three steps per cycle, a hundredth apart
  EXPECT_EQ(Tones(), (std::vector<int>{3000, 1000, 9000, 0, 3000, 1000, 9000, 0, 3000, 1000, 9000,
                                       0, 3000, 1000, 9000, 0}));
  // Four rows are gone from the bottom, so row r now holds what was in row r - 4, with its gap at
  // (r - 4) - 9 = r - 13. Row 16 is the old row 12, with column 3 empty.
  for (int r = 16; r < 20; ++r)
    for (int c = 1; c <= 10; ++c)
      EXPECT_EQ(Field(1).Cell(c, r), c == r - 13 ? 0 : 1) << c << ", " << r;
  // Column 1 is enough here: the gaps were in columns 3 to 10, so any row left behind would have a
  // block in it.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Field(1).Cell(1, r), 0) << r;
  EXPECT_EQ(Player(1).Lines, 22);
  EXPECT_EQ(Player(1).Level, 1);
  EXPECT_EQ(Player(1).Score, 0);
  EXPECT_EQ(Player(1).YinYangCycle, 0);
  EXPECT_TRUE(ShowsText("22    ", 19, 23, 15, 7));
  EXPECT_TRUE(ShowsPiece(1, 1, 0, 4, 2));
}

TEST_F(Effects, AYinYangStepWaitsAHundredthExceptAtTheStartOfACycle) {
  Player(2).YinYangActive = true;
  ClockTo(30000);
  StepYinYang(2);
  EXPECT_EQ(Player(2).YinYangFrequency, 3000);
  // The clock has not moved since the last step, so this call must change nothing.
  ClockTo(30000);
  StepYinYang(2);
  EXPECT_EQ(Player(2).YinYangFrequency, 3000);
  ClockTo(30001);
  StepYinYang(2);
  EXPECT_EQ(Player(2).YinYangFrequency, 6000);
  ClockTo(30002);
  StepYinYang(2);
  EXPECT_EQ(Player(2).YinYangFrequency, 0);
  EXPECT_EQ(Player(2).YinYangCycle, 1);
  ClockTo(30002);
  StepYinYang(2);  // the next cycle starts at once
  EXPECT_EQ(Player(2).YinYangFrequency, 3000);
}

TEST_F(Effects, AYinYangRemovesEmptyRowsTooAndWithoutSoundStillRemovesFour) {
  SoundOn = false;
  Player(2).YinYangActive = true;
  // The clock has to advance with each call, as a step within a cycle does nothing until a
  // hundredth has passed.
  for (int64_t t = 40000; Player(2).YinYangActive; ++t) {
    ClockTo(t);
    StepYinYang(2);
  }
  EXPECT_EQ(Player(2).Lines, 4);
  EXPECT_EQ(Tones(), (std::vector<int>{0, 0, 0, 0}));
}

TEST_F(Effects, AOneShotToneIsSentEveryCallUntilItsLengthHasPassed) {
  ClockTo(50000);
  StartTone(1, 2000, 40);
  for (int t = 0; t <= 40; t += 10) {
    ClockTo(50000 + t);
    ServiceTone(1);
  }
  EXPECT_EQ(Player(1).ToneFrequency, 2000);
  SoundOn = false;  // does not cut it short
  ClockTo(50040);
  ServiceTone(1);
  EXPECT_EQ(Player(1).ToneFrequency, 2000);
  // The length must be exceeded, not just reached: at 40 the tone still sounds, at 41 it ends.
  ClockTo(50041);
  ServiceTone(1);
  EXPECT_EQ(Player(1).ToneFrequency, 0);
  EXPECT_EQ(Tones(), (std::vector<int>{2000, 2000, 2000, 2000, 2000, 2000, 2000, 0}));
  ServiceTone(1);
  EXPECT_EQ(Tones().size(), 8u);
}

}  // namespace
