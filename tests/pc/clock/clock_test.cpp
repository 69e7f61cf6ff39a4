/*
 * Checks the conversion of milliseconds since midnight into a time of day, in timer ticks or to
 * the hundredth, and of dates into days since 1 January 1970 and back.
 */
#include "pc/clock/clock.h"

#include <gtest/gtest.h>

namespace {

// One number makes steps easy to measure, but it falls back to 0 at midnight.
int Hundredths(const TimeOfDay& t) {
  return ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
}

TEST(PcClock, AdvancesInTimerTicks) {
  // 18.2 ticks a second: the hundredths seen take the steps 0, 5, 10, 16, 21, ...
  int last = -1;
  // The first reading counts as a change too, because last starts at -1.
  int changes = 0;
  for (int64_t ms = 0; ms < 1000; ++ms) {
    const int h = Hundredths(TimeOfDayFromMilliseconds(ms, true));
    if (h != last) ++changes;
    if (last >= 0) {
      // A tick lasts about 5.49 hundredths, so a step shows as 5 or 6.
      EXPECT_TRUE(h == last || (h - last >= 5 && h - last <= 6)) << ms;
    }
    last = h;
  }
  EXPECT_EQ(changes, 19);  // the tick at 0 and 18 more in one second
}

TEST(PcClock, FineClockShowsEveryHundredth) {
  EXPECT_EQ(Hundredths(TimeOfDayFromMilliseconds(12340, false)), 1234);
  // The day's last millisecond is cut to 99 hundredths, not rounded up into the next day.
  const TimeOfDay t = TimeOfDayFromMilliseconds(86399999, false);
  EXPECT_EQ(t.Hour, 23);
  EXPECT_EQ(t.Minute, 59);
  EXPECT_EQ(t.Second, 59);
  EXPECT_EQ(t.Hundredths, 99);
}

}  // namespace

namespace {

TEST(Calendar, DaysAndDatesConvertBothWays) {
  // 2000 is a leap year because 400 divides it; 2100 is not.
  const struct {
    Date date;
    int64_t days;
  } cases[] = {{{1970, 1, 1}, 0},     {{2000, 1, 1}, 10957},   {{2000, 2, 29}, 11016},
               {{2000, 3, 1}, 11017}, {{1999, 12, 31}, 10956}, {{2100, 3, 1}, 47541}};
  for (const auto& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.date.Year, c.date.Month, c.date.Day), c.days) << c.days;
    const Date back = CivilFromDays(c.days);
    EXPECT_EQ(back.Year, c.date.Year);
    EXPECT_EQ(back.Month, c.date.Month);
    EXPECT_EQ(back.Day, c.date.Day);
  }
}

}  // namespace
