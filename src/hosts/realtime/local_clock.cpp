#include "hosts/realtime/local_clock.h"

#include "pc/clock/clock.h"

TimeOfDay LocalClock::TimeOfDayNow(bool pcTicks) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (now.tv_sec != second_) {
    tm local{};
    localtime_r(&now.tv_sec, &local);
    second_ = now.tv_sec;
    secondOfDayMs_ = ((int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + local.tm_sec) * 1000;
  }
  return TimeOfDayFromMilliseconds(secondOfDayMs_ + now.tv_nsec / 1000000, pcTicks);
}

Date LocalClock::Today() const {
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
