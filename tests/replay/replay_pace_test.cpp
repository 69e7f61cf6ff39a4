// The pace of a replay in a window, on a wall clock that the tests set: paused, 1/4x to 16x, and
// what a replay that falls behind does.
#include "replay/replay_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "support/case_names.h"

namespace {

constexpr int64_t Ms = 1000 * 1000;   // ns
constexpr int64_t Start = 5000 * Ms;  // any wall time

TEST(ReplayPace, RunsAtTheRecordedPaceFromItsStart) {
  const ReplayPace pace(Start);
  EXPECT_EQ(pace.RunMsAt(Start), 0);
  EXPECT_EQ(pace.RunMsAt(Start + 1500 * Ms), 1500);
  EXPECT_EQ(pace.RunMsAt(Start - 10 * Ms), 0) << "a wall clock read before the start";
  EXPECT_EQ(pace.PaceText(), "1x");
  EXPECT_FALSE(pace.FasterThanRecorded());
}

TEST(ReplayPace, APauseHoldsTheTimeUntilItEnds) {
  ReplayPace pace(Start);
  pace.TogglePause(Start + 1000 * Ms);
  EXPECT_TRUE(pace.Paused());
  EXPECT_EQ(pace.RunMsAt(Start + 1000 * Ms), 1000);
  EXPECT_EQ(pace.RunMsAt(Start + 60000 * Ms), 1000);
  EXPECT_EQ(pace.NsUntil(1001, Start + 60000 * Ms), std::nullopt) << "nothing comes while paused";
  EXPECT_EQ(pace.NsUntil(500, Start + 60000 * Ms), std::nullopt);
  // Going on, the replay takes up where it stood, not where the wall clock is.
  pace.TogglePause(Start + 60000 * Ms);
  EXPECT_FALSE(pace.Paused());
  EXPECT_EQ(pace.RunMsAt(Start + 60250 * Ms), 1250);
}

TEST(ReplayPace, ChangingThePaceKeepsTheTimeReached) {
  ReplayPace pace(Start);
  pace.Faster(Start + 1000 * Ms);  // 2x from 1000 ms on
  EXPECT_EQ(pace.RunMsAt(Start + 1000 * Ms), 1000);
  EXPECT_EQ(pace.RunMsAt(Start + 2000 * Ms), 3000);
  pace.Slower(Start + 2000 * Ms);  // 1x again
  pace.Slower(Start + 2000 * Ms);  // 1/2x
  EXPECT_EQ(pace.RunMsAt(Start + 4000 * Ms), 4000);
  // Paused at 1/2x, then faster: the pause stays and the new pace counts from its end.
  pace.TogglePause(Start + 4000 * Ms);
  pace.Faster(Start + 9000 * Ms);
  EXPECT_EQ(pace.RunMsAt(Start + 9000 * Ms), 4000);
  pace.TogglePause(Start + 9000 * Ms);
  EXPECT_EQ(pace.RunMsAt(Start + 10000 * Ms), 5000);
}

struct StepCase {
  const char* Name;
  int Faster;  // steps up from 1x, negative for down
  std::string Text;
  int64_t MsPerSecond;  // recorded time per wall second
};

void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.Name << " {" << c.Faster << " steps, " << c.Text << ", " << c.MsPerSecond
      << " ms per s}";
}

class ReplayPaceStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ReplayPaceStepTest, StepsHalveOrDoubleBetweenAQuarterAndSixteenTimes) {
  const StepCase& c = GetParam();
  ReplayPace pace(Start);
  for (int i = 0; i < c.Faster; ++i) pace.Faster(Start);
  for (int i = 0; i < -c.Faster; ++i) pace.Slower(Start);
  EXPECT_EQ(pace.PaceText(), c.Text);
  EXPECT_EQ(pace.RunMsAt(Start + 1000 * Ms), c.MsPerSecond);
  EXPECT_EQ(pace.FasterThanRecorded(), c.MsPerSecond > 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplayPaceStepTest,
    ::testing::Values(StepCase{"Recorded", 0, "1x", 1000}, StepCase{"Twice", 1, "2x", 2000},
                      StepCase{"Eight", 3, "8x", 8000}, StepCase{"Sixteen", 4, "16x", 16000},
                      StepCase{"NoFasterThanSixteen", 9, "16x", 16000},
                      StepCase{"Half", -1, "1/2x", 500}, StepCase{"Quarter", -2, "1/4x", 250},
                      StepCase{"NoSlowerThanAQuarter", -7, "1/4x", 250}),
    CaseName<StepCase>);

TEST(ReplayPace, StepsBackFromTheLimitAtOnce) {
  // Pressing + ten times at 16x and then - once gives 8x, not 16x again.
  ReplayPace pace(Start);
  for (int i = 0; i < 10; ++i) pace.Faster(Start);
  pace.Slower(Start);
  EXPECT_EQ(pace.PaceText(), "8x");
  for (int i = 0; i < 10; ++i) pace.Slower(Start);
  pace.Faster(Start);
  EXPECT_EQ(pace.PaceText(), "1/2x");
}

struct WaitCase {
  const char* Name;
  int Faster;
  int64_t RunMs;  // what the replay waits for
  int64_t NowNs;  // since the start
  int64_t Wait;   // ns
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.Name << " {" << c.Faster << " steps, " << c.RunMs << " ms at " << c.NowNs
      << " ns: " << c.Wait << " ns}";
}

class ReplayPaceWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ReplayPaceWaitTest, WaitsUntilTheRecordedTimeIsReached) {
  const WaitCase& c = GetParam();
  ReplayPace pace(Start);
  for (int i = 0; i < c.Faster; ++i) pace.Faster(Start);
  for (int i = 0; i < -c.Faster; ++i) pace.Slower(Start);
  const std::optional<int64_t> wait = pace.NsUntil(c.RunMs, Start + c.NowNs);
  ASSERT_TRUE(wait);
  EXPECT_EQ(*wait, c.Wait);
  // After that wait the time has been reached; a millisecond of it earlier it had not.
  EXPECT_GE(pace.RunMsAt(Start + c.NowNs + *wait), c.RunMs);
  if (*wait > Ms) {
    EXPECT_LT(pace.RunMsAt(Start + c.NowNs + *wait - Ms), c.RunMs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, ReplayPaceWaitTest,
    ::testing::Values(WaitCase{"Reached", 0, 1000, 1000 * Ms, 0},
                      WaitCase{"Passed", 0, 900, 1000 * Ms, 0},
                      WaitCase{"OneMsAhead", 0, 1, 0, Ms + 1},
                      WaitCase{"PartOfAMsGone", 0, 1, 400 * 1000, 600 * 1000 + 1},
                      WaitCase{"ASecondAheadAtSixteen", 4, 1000, 0, 1000 * Ms / 16 + 1},
                      WaitCase{"ASecondAheadAtAQuarter", -2, 1000, 0, 4000 * Ms + 1},
                      WaitCase{"TwoSecondsAheadAtTwice", 1, 3000, 500 * Ms, 1000 * Ms + 1}),
    CaseName<WaitCase>);

TEST(ReplayPace, AReplayBehindByLittleCatchesUp) {
  // The game took 250 ms longer than when it was recorded: the next calls come at once until the
  // replay is back on the wall clock's time.
  ReplayPace pace(Start);
  EXPECT_EQ(pace.NsUntil(9750, Start + 10000 * Ms), 0);
  EXPECT_EQ(pace.RunMsAt(Start + 10000 * Ms), 10000);
  EXPECT_EQ(pace.NsUntil(10100, Start + 10000 * Ms), 100 * Ms + 1);
}

TEST(ReplayPace, AReplayBehindByMoreKeepsItsPaceFromWhereItIs) {
  // The window was held for a while: rushing through that time would show a blur, so the
  // replay's time starts again from where it stands.
  ReplayPace pace(Start);
  static_assert(ReplayPace::LongestCatchUpMs == 250);
  EXPECT_EQ(pace.NsUntil(9749, Start + 10000 * Ms), 0);
  EXPECT_EQ(pace.RunMsAt(Start + 10000 * Ms), 9749);
  EXPECT_EQ(pace.NsUntil(9800, Start + 10000 * Ms), 51 * Ms + 1);
  EXPECT_EQ(pace.RunMsAt(Start + 11000 * Ms), 10749);
}

TEST(ReplayPace, AReplayBehindAtSixteenTimesRebasesAtTheSameRecordedDistance) {
  // At 16x, 250 ms of recorded time are less than 16 ms of the wall clock.
  ReplayPace pace(Start);
  for (int i = 0; i < 4; ++i) pace.Faster(Start);
  EXPECT_EQ(pace.NsUntil(1000, Start + 78 * Ms), 0);  // 1248 ms reached
  EXPECT_EQ(pace.RunMsAt(Start + 78 * Ms), 1248);
  EXPECT_EQ(pace.NsUntil(1000, Start + 79 * Ms), 0);  // 1264 ms reached: more than 250 behind
  EXPECT_EQ(pace.RunMsAt(Start + 79 * Ms), 1000);
}

}  // namespace
