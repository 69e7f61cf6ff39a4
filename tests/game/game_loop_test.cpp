/*
 * Drives the game loop against a simulated clock, key queue and speaker log. A test prepares
 * fields and players, stamps timer slots, moves the clock and calls GamePass, or queues keys and
 * lets RunGame play to its end. Stamps and ClockTo count hundredths of a second, host().Ms
 * milliseconds. Where a test compares the whole tone list, the log is cleared after the setup.
 */
#include "game/game_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/key_dispatch.h"
#include "game/play_fixture.h"
#include "game/sequence.h"
#include "hud/effects.h"

namespace {

class GameLoop : public PlayTest {
 protected:
  std::vector<int> Tones() {
    std::vector<int> hz;
    for (const ToneEvent& e : host().Tones) hz.push_back(e.Hz);
    return hz;
  }
  // Fills the player's field so that its next piece cannot appear.
  static void Crowd(int player) {
    // Column 10 stays open, so no row is full and no line check can clear the way.
    for (int r = 0; r < 20; ++r) FillRow(player, r, 10);
  }
  // The picture enters bottom edge first: with rows = 1, scanline 150 must hold its last line;
  // with rows = 2, scanline 150 holds the last but one and 151 the last.
  static bool ShowsBannerRows(int byteColumn, int rows) {
    // The last `rows` banner scanlines from scanline 150.
    for (int k = 0; k < PlaneCount; ++k)
      for (int j = 0; j < rows; ++j)
        for (int i = 0; i < BannerWidth; ++i)
          if (Video.Planes[k][(150 + j) * BytesPerScanline + byteColumn + i] !=
              GameOverBanner[(k * BannerHeight + BannerHeight - rows + j) * BannerWidth + i])
            return false;
    return true;
  }
};

TEST_F(GameLoop, TheBannerSlidesInWithAFallingToneOneStepEveryTenthOfASecond) {
  SpawnPiece(1);
  Crowd(2);
  SpawnPiece(2);
  ASSERT_TRUE(Player(2).GameOver);
  ASSERT_FALSE(Player(1).GameOver);
  host().Tones.clear();
  StampAt(BannerSlot(2), 1000);
  std::vector<int> expected;
  for (int step = 1; step <= 26; ++step) {
    // A step comes 11 hundredths after the one before: step 3 still waits at 1032 and comes at
    // 1033, with 3100 - 200 = 2900 Hz.
    ClockTo(1000 + 11 * (step - 1) + 10);
    GamePass();
    EXPECT_EQ(Player(2).FillRows, step - 1) << "no step after only 10 hundredths";
    ClockTo(1000 + 11 * step);
    GamePass();
    ASSERT_EQ(Player(2).FillRows, step);
    EXPECT_TRUE(ShowsBannerRows(53, step)) << step;
    expected.push_back(3100 - 100 * (step - 1));
    expected.push_back(0);
  }
  EXPECT_EQ(Tones(), expected);
  EXPECT_EQ(Tones().front(), 3100);
  // Two entries per step, tone and silence, put step 26 at index 50: 3100 - 100 * 25 = 600.
  EXPECT_EQ(Tones()[50], 600);
  GamePass();
  EXPECT_EQ(Player(2).FillRows, 26);
  EXPECT_FALSE(GameFinished()) << "player 1 still plays";
}

TEST_F(GameLoop, WithTheSoundOffTheBannerComesAtTheSamePaceInSilence) {
  SpawnPiece(1);
  SpawnPiece(2);
  Player(1).GameOver = true;
  SoundOn = false;
  host().Tones.clear();
  StampAt(BannerSlot(1), 1000);
  ClockTo(1011);
  GamePass();
  EXPECT_EQ(Player(1).FillRows, 1);
  EXPECT_TRUE(ShowsBannerRows(9, 1));
  // The 0 that ends a step's tone is sent even when the tone itself is left out.
  EXPECT_EQ(Tones(), (std::vector<int>{0}));
}

TEST_F(GameLoop, EndsInThePassInWhichTheLaterBannerIsComplete) {
  Crowd(1);
  Crowd(2);
  const int64_t start = host().Ms;
  RunGame();
  EXPECT_TRUE(Player(1).GameOver);
  EXPECT_TRUE(Player(2).GameOver);
  EXPECT_EQ(Player(1).FillRows, 26);
  EXPECT_EQ(Player(2).FillRows, 26);
  EXPECT_TRUE(ShowsBannerRows(9, 26));
  EXPECT_TRUE(ShowsBannerRows(53, 26));
  // 26 steps each more than a tenth of a second apart.
  EXPECT_GE(host().Ms - start, 26 * 110);
  // The last banner step is the last thing that sounded, and the loop ended right after it.
  ASSERT_EQ(Tones().size(), 4u * 26);
  EXPECT_EQ(Tones()[4 * 26 - 2], 600);
  EXPECT_LT(host().Ms - host().Tones.back().Ms, 10);
}

TEST_F(GameLoop, TheExitKeyEndsTheGameInThePassInWhichItIsTaken) {
  host().Extended(68);  // F10
  // Queued behind F10, so one pass too many would empty the queue.
  host().Type("h");
  RunGame();
  EXPECT_FALSE(Player(1).GameOver);
  EXPECT_FALSE(Player(2).GameOver);
  EXPECT_EQ(CurrentKey, std::string({'\0', 68}));
  EXPECT_EQ(host().Keys.size(), 1u) << "no further pass took the next key";
}

TEST_F(GameLoop, AnotherBindingOfTheExitSlotEndsTheGameToo) {
  KeyBindings[ExitSlot] = "Q";
  // Two passes move the piece from column 4 to 2; the third takes q, which matches the binding
  // once upper-cased.
  host().Type("hhq");
  RunGame();
  EXPECT_EQ(Player(1).Column, 2);
  EXPECT_TRUE(host().Keys.empty());
}

TEST_F(GameLoop, WithinAPassPlayer2sSoundsComeAfterPlayer1sAndTheKeySilencesThem) {
  SpawnPiece(1);
  SpawnPiece(2);
  ClockTo(5000);
  StartTone(1, 2000, 40);  // player 1's one-shot tone
  Player(2).SweepActive = true;
  // Stamped at the present, so that nothing timed by these slots falls due at 5001 and disturbs
  // the tone list.
  StampAt(GravitySlot(1), 5000);
  StampAt(GravitySlot(2), 5000);
  StampAt(LeaderSlot, 5000);
  host().Tones.clear();
  host().Type("q");
  ClockTo(5001);
  GamePass();
  // Tone of player 1, sweep note of player 2, no click (a tone runs), the dispatch's off.
  EXPECT_EQ(Tones(), (std::vector<int>{2000, 3000, 0}));
  host().Tones.clear();
  // No key is left, so the closing 0 is missing; player 1's tone goes on and the sweep plays its
  // second note.
  GamePass();
  EXPECT_EQ(Tones(), (std::vector<int>{2000, 1000}));
}

TEST_F(GameLoop, OnceAPlayerIsOutItsLineCheckAndEffectsStop) {
  SpawnPiece(1);
  SpawnPiece(2);
  // The square that ends the game fills the gap in row 1: a full row nobody removes any more.
  for (int c = 1; c <= 10; ++c) Field(1).Cell(c, 1) = c == 4 || c == 5 ? 0 : 1;
  // The next square covers columns 4 and 5 of rows 0 and 1. This block in its way ends the game,
  // yet the square is still written and closes the gap.
  Field(1).Cell(4, 0) = 1;
  Player(1).NextPiece = 1;
  SetPiece(1, 1, 0, 1, 18);
  // Lets the gravity step place the piece in this pass without waiting for its interval.
  Player(1).Dropped = true;
  Player(1).YinYangActive = true;
  GamePass();
  ASSERT_TRUE(Player(1).GameOver);
  for (int c = 1; c <= 10; ++c) ASSERT_EQ(Field(1).Cell(c, 1), 1) << c;
  for (int i = 0; i < 20; ++i) GamePass();
  EXPECT_EQ(Player(1).Lines, 0);
  EXPECT_FALSE(Player(1).SweepActive);
  EXPECT_EQ(Player(1).YinYangFrequency, 0);
}

}  // namespace
