#include "pc/clock/clock.h"

#include <gtest/gtest.h>

namespace {

int Hundredths(const TimeOfDay& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

TEST(PcClock, AdvancesInTimerTicks) {
  // 18.2 ticks a second: the hundredths seen take the steps 0, 5, 10, 16, 21, ...
  int last = -1;
  int changes = 0;
  for (int64_t ms = 0; ms < 1000; ++ms) {
    const int h = Hundredths(TimeOfDayFromMilliseconds(ms, true));
    if (h != last) ++changes;
    if (last >= 0) {
      EXPECT_TRUE(h == last || (h - last >= 5 && h - last <= 6)) << ms;
    }
    last = h;
  }
  EXPECT_EQ(changes, 19);  // the tick at 0 and 18 more in one second
}

TEST(PcClock, FineClockShowsEveryHundredth) {
  EXPECT_EQ(Hundredths(TimeOfDayFromMilliseconds(12340, false)), 1234);
  const TimeOfDay t = TimeOfDayFromMilliseconds(86399999, false);
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 59);
  EXPECT_EQ(t.second, 59);
  EXPECT_EQ(t.hundredths, 99);
}

}  // namespace

namespace {

TEST(Calendar, DaysAndDatesConvertBothWays) {
  const struct {
    Date date;
    int64_t days;
  } cases[] = {{{1970, 1, 1}, 0},     {{2000, 1, 1}, 10957},   {{2000, 2, 29}, 11016},
               {{2000, 3, 1}, 11017}, {{1999, 12, 31}, 10956}, {{2100, 3, 1}, 47541}};
  for (const auto& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.date.year, c.date.month, c.date.day), c.days) << c.days;
    const Date back = CivilFromDays(c.days);
    EXPECT_EQ(back.year, c.date.year);
    EXPECT_EQ(back.month, c.date.month);
    EXPECT_EQ(back.day, c.date.day);
  }
}

}  // namespace
