/*
 * Splits milliseconds into a time of day, by way of timer ticks when asked, and turns dates into
 * day numbers and back, all in integers.
 */
#include "pc/clock/clock.h"

namespace {
constexpr int64_t TimerHz = 1193182;
constexpr int64_t TicksDivisor = 65536;
}  // namespace

TimeOfDay TimeOfDayFromMilliseconds(int64_t ms, bool pcTicks) {
  int64_t hundredths = ms / 10;
  if (pcTicks) {
    // The tick counter, then the hundredths that DOS derives from it.
    const int64_t ticks = ms * TimerHz / (TicksDivisor * 1000);
    // Both divisions round down: 1000 ms is 18 whole ticks, which make 98 hundredths, not 100.
    hundredths = ticks * TicksDivisor * 100 / TimerHz;
  }
  TimeOfDay t;
  t.Hundredths = static_cast<int>(hundredths % 100);
  t.Second = static_cast<int>(hundredths / 100 % 60);
  t.Minute = static_cast<int>(hundredths / 6000 % 60);
  t.Hour = static_cast<int>(hundredths / 360000 % 24);
  return t;
}

int64_t DaysFromCivil(int y, int m, int d) {
  // January and February count as the end of the year before, which puts the leap day last:
  // 2000-03-01 has yoe 0 and doy 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date CivilFromDays(int64_t z) {
  z += 719468;
  // The negative case rounds down, so -1 falls in era -1.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}
