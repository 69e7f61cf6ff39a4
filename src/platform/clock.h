#pragma once

#include <cstdint>

#include "platform/host.h"

TimeOfDay GetTimeOfDay();
Date GetDate();

// The PC's clock advances in timer ticks of 65536 / 1193182 seconds; DOS turns the tick count
// into hundredths. Both hosts report the time of day through this unless a fine clock is chosen.
TimeOfDay TimeOfDayFromMilliseconds(int64_t msSinceMidnight, bool pcTicks);
