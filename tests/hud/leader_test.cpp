/*
 * Checks the moving mark that shows which player is ahead, judged by the two SeqPos values. The
 * tests set the positions, move the clock past the indicator's wait and search the screen for the
 * mark's images. LeaderPhase carries over from step to step and picks both the image and its
 * place.
 */
#include "hud/leader.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/play_fixture.h"

namespace {

class Leader : public PlayTest {
 protected:
  // One step of the indicator, a little more than 20 hundredths after the last.
  void Step() {
    now_ += 21;
    ClockTo(now_);
    StepLeaderIndicator();
  }
  static void Positions(int p1, int p2) {
    Player(1).SeqPos = static_cast<int16_t>(p1);
    Player(2).SeqPos = static_cast<int16_t>(p2);
  }
  // Byte columns that show one of the mark images (not blanks), with the image number.
  static std::vector<std::pair<int, int>> Marks() {
    std::vector<std::pair<int, int>> found;
    // Searches well beyond the mark's places, 28 to 50, so that an old mark left standing is found
    // too.
    for (int column = 20; column <= 58; ++column)
      for (int image = 0; image < 8; ++image)
        if (ShowsPicture(LeaderImages[image].data(), LeaderImageWidth, LeaderImageHeight, column,
                         255))
          found.push_back({column, image});
    return found;
  }
  int64_t now_ = 100000;
};

using Marked = std::vector<std::pair<int, int>>;

// The phase starts at 3, so the first step brings it to 0, and the fifth is back at the start. In
// the last case the difference is 5000 + 32767 = 37767, which would turn negative in 16 bits and
// give player 2 the lead.
TEST_F(Leader, TheLeadersMarkRunsOutwardOnePositionPerStep) {
  const struct {
    int p1, p2;
    Marked steps[5];
  } cases[] = {
      {1, 0, {{{34, 0}}, {{32, 1}}, {{30, 2}}, {{28, 3}}, {{34, 0}}}},
      {0, 3, {{{44, 4}}, {{46, 5}}, {{48, 6}}, {{50, 7}}, {{44, 4}}}},
      // Far apart, beyond what 16-bit differences hold.
      {5000, -32767, {{{34, 0}}, {{32, 1}}, {{30, 2}}, {{28, 3}}, {{34, 0}}}},
  };
  for (const auto& c : cases) {
    SetUp();
    // The time runs on from case to case, so the stamp is set again to put the first step 21 after
    // it.
    StampAt(LeaderSlot, now_);
    Positions(c.p1, c.p2);
    for (int step = 0; step < 5; ++step) {
      Step();
      EXPECT_EQ(Marks(), c.steps[step]) << c.p1 << " vs " << c.p2 << ", step " << step;
    }
  }
}

TEST_F(Leader, StepsOnlyWhenMoreThan20HundredthsHavePassed) {
  StampAt(LeaderSlot, now_);
  Positions(2, 0);
  ClockTo(now_ + 20);
  StepLeaderIndicator();
  EXPECT_EQ(Marks(), Marked{});
  EXPECT_EQ(LeaderPhase, 3);
  ClockTo(now_ + 21);
  StepLeaderIndicator();
  EXPECT_EQ(Marks(), (Marked{{34, 0}}));
}

// The phase goes on during a tie: it is 1 before, 2 while blank and 3 when player 2 leads, hence
// image 7 at column 50. The blank for a mark is the image 8 further on, so 9 covers 1 and 15
// covers 7.
TEST_F(Leader, EqualPositionsBlankTheMarkAndALeadThatChangesSidesMovesIt) {
  StampAt(LeaderSlot, now_);
  Positions(1, 0);
  Step();
  Step();
  EXPECT_EQ(Marks(), (Marked{{32, 1}}));
  Positions(0, 0);
  Step();
  EXPECT_EQ(Marks(), Marked{});
  EXPECT_TRUE(ShowsPicture(LeaderImages[9].data(), LeaderImageWidth, LeaderImageHeight, 32, 255));
  Positions(0, 1);
  Step();
  EXPECT_EQ(Marks(), (Marked{{50, 7}}));
  Positions(1, 0);
  Step();
  EXPECT_EQ(Marks(), (Marked{{34, 0}}));
  EXPECT_TRUE(ShowsPicture(LeaderImages[15].data(), LeaderImageWidth, LeaderImageHeight, 50, 255));
}

}  // namespace
