/*
 * Checks the two sums that decide how long a waiting loop may sleep. NsUntilClockStep gives the
 * nanoseconds from a moment of the day until the time of day reads differently, and the tests hold
 * it against TimeOfDayFromMilliseconds, which gives the readings themselves. WaitUntilFirstDue
 * takes such a step with other waits and returns the earliest, held between a shortest and a
 * longest wait.
 */
#include "hosts/realtime/next_due.h"

#include <gtest/gtest.h>

#include "pc/clock/clock.h"

namespace {

constexpr int64_t Ms = 1000000;
constexpr int64_t DayNs = int64_t{86400} * 1000 * Ms;

struct ClockStepCase {
  const char* what;
  int64_t nsOfDay;
  bool pcTicks;
  int64_t expectedNs;
};

// The PC's tick is 65536 / 1193182 s, about 54.925 ms: the reading moves at the whole millisecond
// after each tick.
const ClockStepCase ClockStepCases[] = {
    {"midnight, ticks: the first tick's millisecond", 0, true, 55 * Ms},
    {"just before the first tick", 54 * Ms + 999999, true, 1},
    {"on the first tick: the second one", 55 * Ms, true, 55 * Ms},
    {"within a millisecond, ticks", 56 * Ms + 300000, true, 53 * Ms + 700000},
    {"midnight, hundredths", 0, false, 10 * Ms},
    {"within a hundredth", 123 * Ms + 400000, false, 6 * Ms + 600000},
    {"on a hundredth", 130 * Ms, false, 10 * Ms},
    {"the last hundredth of the day ends at midnight", DayNs - 4 * Ms, false, 4 * Ms},
    {"the last tick of the day ends at midnight", DayNs - 1 * Ms, true, 1 * Ms},
};

TEST(NsUntilClockStep, TheReadingChangesExactlyThenAndNotBefore) {
  for (const ClockStepCase& c : ClockStepCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NsUntilClockStep(c.nsOfDay, c.pcTicks), c.expectedNs);
    const int64_t stepNs = c.nsOfDay + c.expectedNs;
    // Integer division turns the last nanosecond before the step into the millisecond before it: a
    // step at 55 ms is read at 54. Hundredths alone show a change, as neighbouring readings lie
    // only one to six hundredths apart.
    const TimeOfDay before = TimeOfDayFromMilliseconds((stepNs - 1) / Ms, c.pcTicks);
    const TimeOfDay now = TimeOfDayFromMilliseconds(c.nsOfDay / Ms, c.pcTicks);
    EXPECT_EQ(before.Hundredths, now.Hundredths) << "changed before the step";
    // A step at midnight lies outside the day, so no reading is taken there.
    if (stepNs < DayNs) {
      const TimeOfDay after = TimeOfDayFromMilliseconds(stepNs / Ms, c.pcTicks);
      EXPECT_NE(after.Hundredths, now.Hundredths) << "no change at the step";
    }
  }
}

TEST(NsUntilClockStep, EveryTickOfAMinuteIsFoundInTurn) {
  // Walking from step to step must visit every reading the clock gives, none skipped.
  int64_t ns = 0;
  int steps = 0;
  // Each pass starts exactly on a step, so the result must be the distance to the next one; a zero
  // would keep this loop from ending.
  while (ns < 60000 * Ms) {
    ns += NsUntilClockStep(ns, true);
    ++steps;
  }
  // 60 s at 1193182 / 65536 ticks a second: the 1093rd tick comes after the minute.
  EXPECT_EQ(steps, 1093);
}

struct FirstDueCase {
  const char* what;
  // Nanoseconds from now: empty means nothing is due from that source, negative that its moment
  // has passed.
  std::optional<int64_t> clockStep, repeat, blink, frame;
  int64_t expectedNs;
};

constexpr int64_t Longest = 100 * Ms;
// A tenth of a millisecond, returned even for a repeat 5 ms overdue.
constexpr int64_t Shortest = 100000;

const FirstDueCase FirstDueCases[] = {
    {"nothing due: the longest wait", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
     Longest},
    {"the clock's step", 40 * Ms, std::nullopt, std::nullopt, std::nullopt, 40 * Ms},
    {"a repeat before the step", 40 * Ms, 12 * Ms, std::nullopt, std::nullopt, 12 * Ms},
    {"a blink before the step", 40 * Ms, 50 * Ms, 30 * Ms, std::nullopt, 30 * Ms},
    {"a deferred frame first", 40 * Ms, 50 * Ms, 30 * Ms, 3 * Ms, 3 * Ms},
    {"later than the longest", 400 * Ms, std::nullopt, std::nullopt, std::nullopt, Longest},
    {"already passed: the shortest", 40 * Ms, -5 * Ms, std::nullopt, std::nullopt, Shortest},
};

TEST(WaitUntilFirstDue, TheFirstOfThemWithinTheBounds) {
  for (const FirstDueCase& c : FirstDueCases) {
    EXPECT_EQ(WaitUntilFirstDue({c.clockStep, c.repeat, c.blink, c.frame}, Longest, Shortest),
              c.expectedNs)
        << c.what;
  }
}

}  // namespace
