/*
 * Splits milliseconds since midnight into a time of day, rounding down to whole timer ticks first
 * if asked.
 */
#include "platform/clock.h"

namespace {
constexpr int64_t TimerHz = 1193182;
constexpr int64_t TicksDivisor = 65536;
}  // namespace

TimeOfDay TimeOfDayFromMilliseconds(int64_t ms, bool pcTicks) {
  int64_t hundredths = ms / 10;
  if (pcTicks) {
    // The tick counter, then the hundredths that DOS derives from it.
    const int64_t ticks = ms * TimerHz / (TicksDivisor * 1000);
    // Both divisions round down: 1000 ms is 18 ticks, which give 98 hundredths.
    hundredths = ticks * TicksDivisor * 100 / TimerHz;
  }
  TimeOfDay t;
  t.hundredths = static_cast<int>(hundredths % 100);
  t.second = static_cast<int>(hundredths / 100 % 60);
  t.minute = static_cast<int>(hundredths / 6000 % 60);
  t.hour = static_cast<int>(hundredths / 360000 % 24);
  return t;
}
