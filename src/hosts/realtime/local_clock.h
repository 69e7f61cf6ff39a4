// The machine's local time of day and date, in the PC's terms.
#pragma once

#include <cstdint>
#include <ctime>

#include "pc/host.h"

class LocalClock {
 public:
  // pcTicks: in steps of the PC's timer tick, as DOS gave the time; else to the hundredth.
  TimeOfDay TimeOfDayNow(bool pcTicks);
  Date Today() const;

 private:
  // The game reads the clock several times a pass; the local time changes only with the second.
  time_t second_ = -1;
  int64_t secondOfDayMs_ = 0;
};
