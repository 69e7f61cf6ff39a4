// The two clocks of the machine that the local clock is made of: one that only goes forward, for
// how long the game has run, and the calendar's, for where in the day and the year it runs. A test
// gives clocks of its own.
#pragma once

#include <cstdint>
#include <ctime>

class ClockSources {
 public:
  virtual ~ClockSources() = default;
  // Nanoseconds from any start; never set back, whatever happens to the calendar.
  virtual int64_t MonotonicNs() const = 0;
  // The calendar's clock in UTC, as the machine's owner or its time service last set it.
  virtual timespec WallNow() const = 0;
};

class MachineClockSources final : public ClockSources {
 public:
  int64_t MonotonicNs() const override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
  }
  timespec WallNow() const override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
  }
};
