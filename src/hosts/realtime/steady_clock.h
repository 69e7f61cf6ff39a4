// A clock that only goes forward, in nanoseconds, for the pace of a host on a real machine.
#pragma once

#include <cstdint>

// The clock as the pace of a host reads it; a test gives one of its own.
class PaceClock {
 public:
  virtual ~PaceClock() = default;
  virtual int64_t NowNs() const = 0;
};

// Nanoseconds of the machine's steady clock, shared by the game thread and the audio callback.
int64_t SteadyNowNs();

class SteadyClock : public PaceClock {
 public:
  int64_t NowNs() const override { return SteadyNowNs(); }
};
