/*
 * Starts a virtual clock and moves it forward by microseconds.
 */
#include "pc/clock/virtual_clock.h"

void VirtualClock::Start(const Date& date, int64_t msSinceMidnight) {
  startDay_ = DaysFromCivil(date.year, date.month, date.day);
  startMs_ = msSinceMidnight;
  ms = 0;
  usPastMs_ = 0;
}

void VirtualClock::AdvanceUs(int64_t us) {
  // With 700 left over, adding 600 gives one millisecond and leaves 300.
  const int64_t total = usPastMs_ + us;
  ms += total / 1000;
  usPastMs_ = total % 1000;
}

void VirtualClock::AdvanceToUs(int64_t us) {
  if (us > NowUs()) AdvanceUs(us - NowUs());
}
