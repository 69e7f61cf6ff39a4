#include "pc/clock/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

int Hundredths(const TimeOfDay& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

TEST(VirtualClock, EachTickIsOneMillisecond) {
  VirtualClock clock;
  clock.SetPcTicks(false);
  clock.Start({2024, 3, 5}, 10 * 3600 * 1000);
  for (int i = 0; i < 120; ++i) clock.Tick();
  EXPECT_EQ(clock.ms, 120);
  EXPECT_EQ(clock.NowUs(), 120000);
  EXPECT_EQ(Hundredths(clock.TimeOfDayNow()), 10 * 360000 + 12);
}

TEST(VirtualClock, ThePcTickRoundsTheTimeOfDay) {
  VirtualClock clock;
  clock.Start({2000, 1, 1}, 0);
  clock.Advance(60);  // one timer tick in, which DOS showed as 5 hundredths
  EXPECT_EQ(Hundredths(clock.TimeOfDayNow()), 5);
  clock.SetPcTicks(false);
  EXPECT_EQ(Hundredths(clock.TimeOfDayNow()), 6);
}

TEST(VirtualClock, TheDateMovesOnAtMidnight) {
  const struct {
    Date start;
    Date next;
  } cases[] = {{{1999, 12, 31}, {2000, 1, 1}},
               {{2000, 2, 28}, {2000, 2, 29}},
               {{2100, 2, 28}, {2100, 3, 1}},
               {{2024, 6, 30}, {2024, 7, 1}}};
  for (const auto& c : cases) {
    VirtualClock clock;
    clock.Start(c.start, VirtualClock::MsPerDay - 2);
    clock.Tick();
    EXPECT_EQ(clock.Today().day, c.start.day) << c.start.year << "-" << c.start.month;
    EXPECT_EQ(clock.DayNumber(), 0);
    clock.Tick();
    const Date d = clock.Today();
    EXPECT_EQ(clock.DayNumber(), 1);
    EXPECT_EQ(clock.MsSinceMidnight(), 0);
    EXPECT_EQ(d.year, c.next.year) << c.start.year << "-" << c.start.month;
    EXPECT_EQ(d.month, c.next.month) << c.start.year << "-" << c.start.month;
    EXPECT_EQ(d.day, c.next.day) << c.start.year << "-" << c.start.month;
    EXPECT_EQ(Hundredths(clock.TimeOfDayNow()), 0);
  }
}

TEST(VirtualClock, MicrosecondsAddUpToMilliseconds) {
  VirtualClock clock;
  for (int i = 0; i < 250; ++i) clock.AdvanceUs(10);
  EXPECT_EQ(clock.ms, 2);
  EXPECT_EQ(clock.NowUs(), 2500);
  clock.AdvanceToUs(2000);  // the past changes nothing
  EXPECT_EQ(clock.NowUs(), 2500);
  clock.AdvanceToUs(7301);
  EXPECT_EQ(clock.ms, 7);
  EXPECT_EQ(clock.NowUs(), 7301);
  clock.Start({2000, 1, 1}, 0);
  EXPECT_EQ(clock.NowUs(), 0) << "a new start forgets the microseconds too";
}

}  // namespace
