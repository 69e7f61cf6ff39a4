/*
 * Reads the monotonic clock in nanoseconds; only differences between readings carry meaning.
 */
#include "hosts/realtime/steady_clock.h"

#include <chrono>

int64_t SteadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
