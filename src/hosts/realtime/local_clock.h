// The machine's local time of day and date, in the PC's terms. The time runs on the machine's
// monotonic clock from where the local time stood at the start, so that the end of summer time
// or a clock set back does not stop every timed rule of the game until the hour has come round
// again. It takes the local time afresh only where the game reads the date, and only forward.
#pragma once

#include <cstdint>
#include <ctime>

#include "hosts/realtime/clock_sources.h"
#include "pc/host.h"

class LocalClock {
 public:
  // On the machine's own clocks.
  LocalClock() : sources_(&machine_) { Anchor(); }
  // sources must outlive the clock.
  explicit LocalClock(const ClockSources& sources) : sources_(&sources) { Anchor(); }
  LocalClock(const LocalClock&) = delete;
  LocalClock& operator=(const LocalClock&) = delete;

  // pcTicks: in steps of the PC's timer tick, as DOS gave the time; else to the hundredth.
  TimeOfDay TimeOfDayNow(bool pcTicks) const;
  // Nanoseconds until the reading of TimeOfDayNow(pcTicks) moves on.
  int64_t NsUntilNextStep(bool pcTicks) const;
  // Where the game wants the calendar: a local time ahead of the running one (summer time begun,
  // the machine woken from sleep, the clock set on) is taken from here on.
  Date Today();

 private:
  // The running clock set to the local time as it is now.
  void Anchor();
  // Local time in nanoseconds since 1970-01-01 00:00 local, as the running clock has it now.
  int64_t RunningLocalNs(int64_t monotonicNs) const;
  // The same from the calendar's clock.
  int64_t CalendarLocalNs();

  MachineClockSources machine_;
  const ClockSources* sources_;
  int64_t anchorMonotonicNs_ = 0;
  int64_t anchorLocalNs_ = 0;
  // The game reads the date several times a pass; the local time changes only with the second.
  time_t second_ = -1;
  int64_t localSecond_ = 0;
};
