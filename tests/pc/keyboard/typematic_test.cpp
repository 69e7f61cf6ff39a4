/*
 * Checks Typematic, which times the repeats of the key pressed last. Press starts the delay,
 * AddCode then says what the key repeats, and TakeDue hands out the repeats that have fallen due
 * since it was last asked. The tests pass in every time in milliseconds, so they need no clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/keyboard/typematic.h"

namespace {

// Asks at each millisecond, both ends included, and notes the time once for every repeat due.
std::vector<int64_t> RepeatTimes(Typematic& t, int64_t fromMs, int64_t toMs) {
  std::vector<int64_t> times;
  for (int64_t ms = fromMs; ms <= toMs; ++ms) {
    for (int n = t.TakeDue(ms); n > 0; --n) times.push_back(ms);
  }
  return times;
}

TEST(Typematic, RepeatsAfterHalfASecondAtAboutElevenPerSecond) {
  Typematic t;
  t.Press(4, 1000, true);
  t.AddCode({'a', 0});
  const std::vector<int64_t> times = RepeatTimes(t, 1000, 11500);
  ASSERT_FALSE(times.empty());
  EXPECT_EQ(times.front(), 1500);
  // 10.9 a second: 109 repeats in the ten seconds after the first one, and even spacing.
  EXPECT_EQ(times.size(), 110u);
  // 1000 / 10.9 is about 91.7 ms, so gaps in whole milliseconds must be 91 or 92.
  for (size_t i = 1; i < times.size(); ++i) {
    const int64_t gap = times[i] - times[i - 1];
    EXPECT_TRUE(gap == 91 || gap == 92) << i << ": " << gap;
  }
}

TEST(Typematic, RepeatsTheCodesOfTheLastKeyPressed) {
  Typematic t;
  t.Press(1, 0, true);
  t.AddCode({'a', 0});
  t.Press(2, 100, true);
  t.AddCode({0, 72});
  // The first key would have repeated at 500; the second one's delay runs from 100 to 600.
  EXPECT_EQ(t.TakeDue(599), 0);
  EXPECT_EQ(t.TakeDue(600), 1);
  ASSERT_EQ(t.Codes().size(), 1u);
  EXPECT_EQ(t.Codes()[0], (PcKey{0, 72}));
}

TEST(Typematic, StopsWhenItsKeyIsReleased) {
  Typematic t;
  t.Press(1, 0, true);
  t.AddCode({'a', 0});
  // The repeats at 500 and about 591 are handed out together.
  EXPECT_EQ(t.TakeDue(600), 2);
  t.Release(2);  // another key: the repeat goes on
  EXPECT_EQ(t.TakeDue(700), 1);
  t.Release(1);
  EXPECT_EQ(t.TakeDue(5000), 0);
  EXPECT_FALSE(t.NextDueMs().has_value());
}

TEST(Typematic, AModifierOrAKeyThatDoesNotRepeatEndsTheRepeat) {
  Typematic t;
  t.Press(1, 0, true);
  t.AddCode({'a', 0});
  t.Press(225, 200, true);  // Shift gives no code, and it is now the last key pressed
  EXPECT_EQ(t.TakeDue(3000), 0);
  t.Press(3, 3000, false);  // Insert
  t.AddCode({0, 82});
  EXPECT_EQ(t.TakeDue(6000), 0);
}

TEST(Typematic, NextDueTimeMatchesTheRepeats) {
  Typematic t;
  t.Press(1, 50, true);
  t.AddCode({'q', 0});
  ASSERT_TRUE(t.NextDueMs().has_value());
  EXPECT_EQ(*t.NextDueMs(), 550);
  EXPECT_EQ(t.TakeDue(550), 1);
  EXPECT_EQ(*t.NextDueMs(), 641);
}

}  // namespace
