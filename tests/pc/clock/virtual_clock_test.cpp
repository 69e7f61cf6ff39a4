/*
 * Checks a clock that moves only when told to. Start gives it a date and a time of day, and the
 * ticks and advances count on from there in milliseconds and microseconds. The time of day is
 * shown in PC timer ticks unless SetPcTicks turns them off, and a choice made before Start still
 * holds after it.
 */
#include "pc/clock/virtual_clock.h"

#include <gtest/gtest.h>

namespace {

int Hundredths(const TimeOfDay& t) {
  return ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
}

TEST(VirtualClock, EachTickIsOneMillisecond) {
  VirtualClock clock;
  clock.SetPcTicks(false);
  clock.Start({2024, 3, 5}, 10 * 3600 * 1000);
  for (int i = 0; i < 120; ++i) clock.Tick();
  EXPECT_EQ(clock.Ms, 120);
  EXPECT_EQ(clock.NowUs(), 120000);
  // Ten hours are 3600000 hundredths, and 120 ms add 12.
  EXPECT_EQ(Hundredths(clock.TimeOfDayNow()), 10 * 360000 + 12);
}

TEST(VirtualClock, ThePcTickRoundsTheTimeOfDay) {
  VirtualClock clock;
  clock.Start({2000, 1, 1}, 0);
  clock.Advance(60);  // one timer tick in, which DOS showed as 5 hundredths
  EXPECT_EQ(Hundredths(clock.TimeOfDayNow()), 5);
  clock.SetPcTicks(false);
  // The same instant read finely: the setting changes what is shown, not the time that has passed.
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
    // Two milliseconds before midnight, so the first tick must still leave the old date and the
    // second reach the new one.
    clock.Start(c.start, VirtualClock::MsPerDay - 2);
    clock.Tick();
    EXPECT_EQ(clock.Today().Day, c.start.Day) << c.start.Year << "-" << c.start.Month;
    EXPECT_EQ(clock.DayNumber(), 0);
    clock.Tick();
    const Date d = clock.Today();
    EXPECT_EQ(clock.DayNumber(), 1);
    EXPECT_EQ(clock.MsSinceMidnight(), 0);
    EXPECT_EQ(d.Year, c.next.Year) << c.start.Year << "-" << c.start.Month;
    EXPECT_EQ(d.Month, c.next.Month) << c.start.Year << "-" << c.start.Month;
    EXPECT_EQ(d.Day, c.next.Day) << c.start.Year << "-" << c.start.Month;
    EXPECT_EQ(Hundredths(clock.TimeOfDayNow()), 0);
  }
}

TEST(VirtualClock, MicrosecondsAddUpToMilliseconds) {
  VirtualClock clock;
  for (int i = 0; i < 250; ++i) clock.AdvanceUs(10);
  // 250 steps of 10 make 2500 microseconds: 2 whole milliseconds, with the other 500 kept and not
  // lost.
  EXPECT_EQ(clock.Ms, 2);
  EXPECT_EQ(clock.NowUs(), 2500);
  clock.AdvanceToUs(2000);  // the past changes nothing
  EXPECT_EQ(clock.NowUs(), 2500);
  clock.AdvanceToUs(7301);
  EXPECT_EQ(clock.Ms, 7);
  EXPECT_EQ(clock.NowUs(), 7301);
  clock.Start({2000, 1, 1}, 0);
  EXPECT_EQ(clock.NowUs(), 0) << "a new start forgets the microseconds too";
}

}  // namespace
