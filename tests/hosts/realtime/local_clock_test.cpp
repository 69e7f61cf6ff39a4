// The local clock of the window and the browser, on clocks the test runs: the game's timers keep
// counting through the end of summer time, midnight and a clock set back, and a date read takes
// the calendar's day where it has moved on.
#include "hosts/realtime/local_clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "game/timer_slots.h"
#include "pc/clock/clock.h"
#include "support/case_names.h"
#include "support/fake_host.h"

namespace {

constexpr int64_t NsPerMs = 1000000;
constexpr int64_t NsPerSecond = 1000 * NsPerMs;

// Germany's zone; where the machine has no zone files, the same rule written out.
std::string BerlinZone() {
  return std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")
             ? "Europe/Berlin"
             : "CET-1CEST,M3.5.0,M10.5.0/3";
}

// Seconds since 1970 of a moment in UTC.
int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
  return ((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second;
}

// Both of the machine's clocks, as the test moves them.
class TestClocks : public ClockSources {
 public:
  explicit TestClocks(int64_t utcSecond) : wallNs_(utcSecond * NsPerSecond) {}
  int64_t MonotonicNs() const override { return monotonicNs_; }
  timespec WallNow() const override {
    timespec now{};
    now.tv_sec = static_cast<time_t>(wallNs_ / NsPerSecond);
    now.tv_nsec = static_cast<long>(wallNs_ % NsPerSecond);
    return now;
  }
  // Time passes while the machine runs.
  void Run(int64_t ns) {
    monotonicNs_ += ns;
    wallNs_ += ns;
  }
  // The calendar moves while the monotonic clock stands: the machine slept, or its clock was set.
  void MoveCalendar(int64_t ns) { wallNs_ += ns; }

 private:
  int64_t monotonicNs_ = 7 * NsPerSecond;  // any start
  int64_t wallNs_;
};

// The game's timers on the local clock: the test host's keyboard and files, this clock's time.
class LocalClockHost : public FakeHost {
 public:
  explicit LocalClockHost(LocalClock& clock) : clock_(clock) {}
  TimeOfDay GetTimeOfDay() override { return clock_.TimeOfDayNow(false); }
  Date GetDate() override { return clock_.Today(); }

 private:
  LocalClock& clock_;
};

std::string Text(const TimeOfDay& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t.Hour, t.Minute, t.Second, t.Hundredths);
  return text;
}

std::string Text(const Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.Year, d.Month, d.Day);
  return text;
}

class LocalClockTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) savedZone_ = tz;
  }
  void TearDown() override {
    SetHost(nullptr);
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  static void SetZone(const std::string& zone) {
    setenv("TZ", zone.c_str(), 1);
    tzset();
  }

 private:
  std::optional<std::string> savedZone_;
};

struct Walk {
  const char* Name;
  bool Berlin;  // else UTC
  int64_t StartUtc;
  int64_t Seconds;  // how long the game runs
  const char* Start;
  const char* End;         // the date and time of day the game reads at the start and at the end
  int64_t SetBackAt = -1;  // the second of the walk at which the clock is set back, if it is
  int64_t SetBackBy = 0;
};

void PrintTo(const Walk& w, std::ostream* os) {
  *os << w.Name;
}

const Walk Walks[] = {
    {"SummerTimeEndsDuringTheGame", true, Utc(2026, 10, 25, 0, 59, 30), 60,
     "2026-10-25 02:59:30.00", "2026-10-25 03:00:30.00"},
    {"StartInTheSummerHourThatComesTwice", true, Utc(2026, 10, 25, 0, 30, 0), 3660,
     "2026-10-25 02:30:00.00", "2026-10-25 03:31:00.00"},
    {"StartAtTheSwitch", true, Utc(2026, 10, 25, 1, 0, 0), 60, "2026-10-25 02:00:00.00",
     "2026-10-25 02:01:00.00"},
    {"StartAfterTheSwitch", true, Utc(2026, 10, 25, 1, 30, 0), 60, "2026-10-25 02:30:00.00",
     "2026-10-25 02:31:00.00"},
    {"MidnightInSummerTime", true, Utc(2026, 10, 24, 21, 59, 30), 60, "2026-10-24 23:59:30.00",
     "2026-10-25 00:00:30.00"},
    // The day of the switch has 25 hours; the game's day turns an hour before the calendar's.
    {"TheWholeDayOfTheSwitchAndPastItsMidnight", true, Utc(2026, 10, 24, 22, 0, 0), 25 * 3600 + 60,
     "2026-10-25 00:00:00.00", "2026-10-26 01:01:00.00"},
    {"TheSameHourInUtc", false, Utc(2026, 10, 25, 0, 59, 30), 60, "2026-10-25 00:59:30.00",
     "2026-10-25 01:00:30.00"},
    {"MidnightInUtc", false, Utc(2026, 10, 24, 23, 59, 30), 60, "2026-10-24 23:59:30.00",
     "2026-10-25 00:00:30.00"},
    {"TheClockSetBackTenMinutes", true, Utc(2026, 6, 1, 10, 0, 0), 60, "2026-06-01 12:00:00.00",
     "2026-06-01 12:01:00.00", 30, 600},
};

class LocalClockWalk : public LocalClockTest, public testing::WithParamInterface<Walk> {};

// The game stamps a timer at the start and asks it every quarter second, reading the time and the
// date as it does: the timer counts the time that passed, never less.
TEST_P(LocalClockWalk, TheGamesTimersCountTheTimeThatPassed) {
  const Walk& w = GetParam();
  SetZone(w.Berlin ? BerlinZone() : "UTC");
  TestClocks clocks(w.StartUtc);
  LocalClock clock(clocks);
  LocalClockHost host(clock);
  SetHost(&host);
  EXPECT_EQ(Text(GetDate()) + " " + Text(GetTimeOfDay()), w.Start);
  StampSlot(1);
  constexpr int64_t StepMs = 250;
  const int64_t steps = w.Seconds * 1000 / StepMs;
  for (int64_t step = 1; step <= steps; ++step) {
    clocks.Run(StepMs * NsPerMs);
    if (step * StepMs == w.SetBackAt * 1000) clocks.MoveCalendar(-w.SetBackBy * NsPerSecond);
    const int32_t elapsed = ElapsedSince(1);
    if (elapsed != step * StepMs / 10) {
      ADD_FAILURE() << "after " << step * StepMs << " ms the timer counts " << elapsed
                    << " hundredths; the game reads " << Text(GetDate()) << " "
                    << Text(GetTimeOfDay());
      break;
    }
  }
  EXPECT_EQ(Text(GetDate()) + " " + Text(GetTimeOfDay()), w.End);
}

INSTANTIATE_TEST_SUITE_P(Instants, LocalClockWalk, testing::ValuesIn(Walks), CaseName<Walk>);

// The time of day alone runs on; the date read takes the calendar, which moved on while the
// machine slept, and the time of day follows it from there.
TEST_F(LocalClockTest, ADateReadAfterASleepTakesTheCalendarsDayAndTime) {
  SetZone(BerlinZone());
  TestClocks clocks(Utc(2026, 10, 24, 21, 30, 0));  // 23:30 summer time
  LocalClock clock(clocks);
  clocks.Run(10 * NsPerSecond);
  clocks.MoveCalendar((51 * 3600) * NsPerSecond);
  EXPECT_EQ(Text(clock.TimeOfDayNow(false)), "23:30:10.00");
  EXPECT_EQ(Text(clock.Today()), "2026-10-27");
  EXPECT_EQ(Text(clock.TimeOfDayNow(false)), "01:30:10.00");
}

// Summer time begins: the calendar jumps an hour ahead, and the next date read takes the hour.
TEST_F(LocalClockTest, ADateReadTakesTheHourThatSummerTimeSkips) {
  SetZone(BerlinZone());
  TestClocks clocks(Utc(2026, 3, 29, 0, 59, 0));  // 01:59 winter time
  LocalClock clock(clocks);
  clocks.Run(120 * NsPerSecond);
  EXPECT_EQ(Text(clock.TimeOfDayNow(false)), "02:01:00.00");
  EXPECT_EQ(Text(clock.Today()), "2026-03-29");
  EXPECT_EQ(Text(clock.TimeOfDayNow(false)), "03:01:00.00");
}

// The time of day in the PC's timer ticks, or to the hundredth with the fine clock.
TEST_F(LocalClockTest, GivesThePcsTicksOrEveryHundredth) {
  SetZone("UTC");
  const struct {
    int64_t Ms;  // past noon
    const char* Ticks;
    const char* Fine;
  } cases[] = {
      {0, "11:59:59.98", "12:00:00.00"},
      {30, "11:59:59.98", "12:00:00.03"},
      {60, "12:00:00.03", "12:00:00.06"},
  };
  for (const auto& c : cases) {
    TestClocks clocks(Utc(2026, 1, 1, 12, 0, 0));
    LocalClock clock(clocks);
    clocks.Run(c.Ms * NsPerMs);
    EXPECT_EQ(Text(clock.TimeOfDayNow(true)), c.Ticks) << c.Ms << " ms";
    EXPECT_EQ(Text(clock.TimeOfDayNow(false)), c.Fine) << c.Ms << " ms";
  }
}

}  // namespace
