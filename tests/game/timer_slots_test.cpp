/*
 * Checks the timer slots, which remember a clock reading and later tell how many hundredths of a
 * second have passed since. Each test sets the fake clock, stamps a slot, moves the clock and asks
 * for the elapsed time. The table of intervals covers changes of hour, day and month and a clock
 * that goes backwards. The other tests check what a query writes, that slots do not disturb one
 * another, and that results keep rising through midnight.
 */
#include "game/timer_slots.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>

#include "support/case_names.h"
#include "support/fake_host.h"

namespace {

// The fake clock advances 1 ms before it answers, so the next reading lands exactly here.
void SetClock(FakeHost& host, int day, int hour, int minute, int second, int hundredths) {
  host.Today.Day = day;
  // For 12:00:00.50 this stores 43,200,499 ms, and the next reading gives 43,200,500.
  host.Ms = ((hour * 3600 + minute * 60 + second) * 1000 + hundredths * 10) - 1;
}

// One stamp, one query and the hundredths expected between them. Expected is signed because a
// clock set back gives a negative result.
struct Interval {
  const char* Name;
  int StampDay, stampHour, stampMinute, stampSecond, stampHundredths;
  int QueryDay, queryHour, queryMinute, querySecond, queryHundredths;
  int32_t Expected;
};

// A reading as day and hh:mm:ss.hh.
void PrintTime(std::ostream& os, int day, int hour, int minute, int second, int hundredths) {
  // The fill character stays set on a stream, unlike the width, so the caller's is put back at the
  // end.
  const char fill = os.fill('0');
  os << "day " << day << " " << std::setw(2) << hour << ":" << std::setw(2) << minute << ":"
     << std::setw(2) << second << "." << std::setw(2) << hundredths;
  os.fill(fill);
}

void PrintTo(const Interval& c, std::ostream* os) {
  *os << c.Name << " {stamp ";
  PrintTime(*os, c.StampDay, c.stampHour, c.stampMinute, c.stampSecond, c.stampHundredths);
  *os << ", query ";
  PrintTime(*os, c.QueryDay, c.queryHour, c.queryMinute, c.querySecond, c.queryHundredths);
  *os << ", expected " << c.Expected << "}";
}

class ElapsedTime : public ::testing::TestWithParam<Interval> {};

TEST_P(ElapsedTime, CountsHundredthsBetweenStampAndQuery) {
  const Interval& c = GetParam();
  FakeHostScope scope;
  // Starts at slot 1 because a query writes the present time into slot 0.
  for (uint8_t slot = 1; slot < TimerSlotCount; ++slot) {
    SetClock(scope.Host, c.StampDay, c.stampHour, c.stampMinute, c.stampSecond, c.stampHundredths);
    StampSlot(slot);
    SetClock(scope.Host, c.QueryDay, c.queryHour, c.queryMinute, c.querySecond, c.queryHundredths);
    EXPECT_EQ(ElapsedSince(slot), c.Expected) << "slot " << int{slot};
  }
}

// Across midnight, the stamp is 8,639,990 hundredths into its day and the query 10 into the next.
// The changed day adds 8,640,000, which leaves 20. With the clock set back the day is the same, so
// nothing is added and the result is -150.
INSTANTIATE_TEST_SUITE_P(
    TimerSlots, ElapsedTime,
    ::testing::Values(Interval{"AcrossTheHour", 1, 10, 59, 59, 95, 1, 11, 0, 0, 5, 10},
                      Interval{"AcrossMidnight", 1, 23, 59, 59, 90, 2, 0, 0, 0, 10, 20},
                      Interval{"AcrossTheMonthsEnd", 31, 23, 59, 59, 90, 1, 0, 0, 0, 10, 20},
                      // Only the day of the month is compared, and one day at most is added.
                      Interval{"SeveralDaysCountAsOne", 3, 12, 0, 0, 0, 7, 12, 0, 0, 0, 8640000},
                      Interval{"SameDayOfAnotherMonthCountsNothing", 5, 12, 0, 0, 0, 5, 12, 0, 1, 0,
                               100},
                      Interval{"ClockSetBack", 1, 12, 0, 0, 50, 1, 11, 59, 59, 0, -150},
                      Interval{"WholeDayMinusOne", 1, 0, 0, 0, 0, 1, 23, 59, 59, 99, 8639999}),
    CaseName<Interval>);

TEST(TimerSlots, QueryLeavesTheStampAndWritesThePresentIntoSlotZero) {
  FakeHostScope scope;
  SetClock(scope.Host, 4, 8, 30, 15, 42);
  StampSlot(5);
  // A copy, not a reference, so it keeps the values from before the queries for the comparison
  // below.
  const TimerSlot stamped = TimerSlots[5];
  EXPECT_EQ(stamped.Hour, 8);
  EXPECT_EQ(stamped.Minute, 30);
  EXPECT_EQ(stamped.Second, 15);
  EXPECT_EQ(stamped.Hundredths, 42);
  EXPECT_EQ(stamped.StampDay, 4);

  SetClock(scope.Host, 4, 9, 1, 2, 3);
  // From 8:30:15.42 to 9:01:02.03 is 31 minutes less 13 seconds and 39 hundredths: 186,000 - 1,300
  // - 39 = 184,661.
  EXPECT_EQ(ElapsedSince(5), 31 * 6000 - 13 * 100 - 39);
  EXPECT_EQ(ElapsedSince(5), 31 * 6000 - 13 * 100 - 39);  // one ms later: still the same hundredth
  const TimerSlot& after = TimerSlots[5];
  EXPECT_EQ(after.Hour, stamped.Hour);
  EXPECT_EQ(after.Minute, stamped.Minute);
  EXPECT_EQ(after.Second, stamped.Second);
  EXPECT_EQ(after.Hundredths, stamped.Hundredths);
  EXPECT_EQ(after.StampDay, stamped.StampDay);
  EXPECT_EQ(after.QueryDay, 4);
  EXPECT_EQ(TimerSlots[0].Hour, 9);
  EXPECT_EQ(TimerSlots[0].Minute, 1);
  EXPECT_EQ(TimerSlots[0].Second, 2);
  EXPECT_EQ(TimerSlots[0].Hundredths, 3);
}

TEST(TimerSlots, EachSlotKeepsItsOwnStamp) {
  FakeHostScope scope;
  for (uint8_t slot = 1; slot < TimerSlotCount; ++slot) {
    SetClock(scope.Host, 1, 12, 0, slot, 0);
    StampSlot(slot);
  }
  // Queries start only after all slots are stamped, so a stamp that spilled into another slot
  // would show. Slot 3, stamped at 12:00:03, gives 5700 at 12:01:00.
  for (uint8_t slot = 1; slot < TimerSlotCount; ++slot) {
    SetClock(scope.Host, 1, 12, 1, 0, 0);
    EXPECT_EQ(ElapsedSince(slot), (60 - slot) * 100) << "slot " << int{slot};
  }
}

TEST(TimerSlots, ResultsNeverDecreaseWhileTheClockRuns) {
  FakeHostScope scope;
  SetClock(scope.Host, 1, 23, 59, 59, 0);
  StampSlot(1);
  int32_t last = 0;
  // Two seconds of 1 ms readings, through midnight.
  for (int i = 0; i < 2000; ++i) {
    // The clock adds its 1 ms before answering, so the day has to change ahead of the reading that
    // lands on midnight.
    if (scope.Host.Ms + 1 >= 24 * 3600 * 1000) scope.Host.Today.Day = 2;
    const int32_t now = ElapsedSince(1);
    ASSERT_GE(now, last) << "reading " << i;
    last = now;
  }
  // The 2000th reading comes 2000 ms after the stamp, which is 200 hundredths.
  EXPECT_EQ(last, 200);
}

}  // namespace
