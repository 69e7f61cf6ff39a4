// The PC's time of day and date, and the arithmetic of its clock: the timer's ticks, the
// hundredths DOS made of them, and the calendar the virtual clocks count days with.
#pragma once

#include <cstdint>

struct TimeOfDay {
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Hundredths = 0;
};

struct Date {
  int Year = 2000;
  int Month = 1;
  int Day = 1;
};

// The PC's clock advances in timer ticks of 65536 / 1193182 seconds; DOS turns the tick count
// into hundredths. Both hosts report the time of day through this unless a fine clock is chosen.
TimeOfDay TimeOfDayFromMilliseconds(int64_t msSinceMidnight, bool pcTicks);

// Days since 1970-01-01 of a date, and back (proleptic Gregorian calendar): the virtual clocks of
// the headless host and the tests count days with these.
int64_t DaysFromCivil(int year, int month, int day);
Date CivilFromDays(int64_t days);
