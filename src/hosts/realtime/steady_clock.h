// A clock that only goes forward, in nanoseconds, for the pace of a host on a real machine.
#pragma once

#include <chrono>
#include <cstdint>

// The clock as the pace of a host reads it; a test gives one of its own.
class PaceClock {
 public:
  virtual ~PaceClock() = default;
  virtual int64_t NowNs() const = 0;
};

// Nanoseconds of the machine's steady clock, shared by the game thread and the audio callback.
inline int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class SteadyClock : public PaceClock {
 public:
  int64_t NowNs() const override { return SteadyNowNs(); }
};
