#include "hosts/realtime/local_clock.h"

#include "hosts/realtime/next_due.h"
#include "pc/clock/clock.h"

namespace {
constexpr int64_t NsPerMs = 1000000;
constexpr int64_t NsPerSecond = 1000 * NsPerMs;
constexpr int64_t NsPerDay = 86400 * NsPerSecond;
// Less than this ahead is the two clocks read a moment apart, not a calendar that moved on.
constexpr int64_t CalendarStepNs = NsPerSecond;
}  // namespace

void LocalClock::Anchor() {
  anchorMonotonicNs_ = sources_->MonotonicNs();
  anchorLocalNs_ = CalendarLocalNs();
}

int64_t LocalClock::RunningLocalNs(int64_t monotonicNs) const {
  return anchorLocalNs_ + (monotonicNs - anchorMonotonicNs_);
}

int64_t LocalClock::CalendarLocalNs() {
  const timespec now = sources_->WallNow();
  if (now.tv_sec != second_) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    second_ = now.tv_sec;
    const int64_t day = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    localSecond_ = ((day * 24 + local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec;
  }
  return localSecond_ * NsPerSecond + now.tv_nsec;
}

TimeOfDay LocalClock::TimeOfDayNow(bool pcTicks) const {
  // Past midnight the time of day starts again from 0, and the date turns with it.
  const int64_t ns = RunningLocalNs(sources_->MonotonicNs()) % NsPerDay;
  return TimeOfDayFromMilliseconds(ns / NsPerMs, pcTicks);
}

int64_t LocalClock::NsUntilNextStep(bool pcTicks) const {
  return NsUntilClockStep(RunningLocalNs(sources_->MonotonicNs()) % NsPerDay, pcTicks);
}

Date LocalClock::Today() {
  const int64_t monotonicNs = sources_->MonotonicNs();
  const int64_t calendarNs = CalendarLocalNs();
  // Never back: the game's timers would take a time set back for an interval not yet over.
  if (calendarNs - RunningLocalNs(monotonicNs) > CalendarStepNs) {
    anchorMonotonicNs_ = monotonicNs;
    anchorLocalNs_ = calendarNs;
  }
  return CivilFromDays(RunningLocalNs(monotonicNs) / NsPerDay);
}
