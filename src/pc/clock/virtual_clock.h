// The clock of a host that has no real one (the headless host, the soak, the tests' fake host):
// time moves only as the program looks at it, so that the same run always takes the same time,
// and a busy wait on the clock still ends.
#pragma once

#include <cstdint>

#include "pc/clock/clock.h"
#include "pc/host.h"

class VirtualClock {
 public:
  // What a read of the clock or a poll that finds no key costs: the program's own polling is what
  // moves virtual time on.
  static constexpr int64_t QuantumMs = 1;
  static constexpr int64_t MsPerDay = 86400000;

  // Virtual time since the start in milliseconds, the clock's whole state apart from the start; a
  // host or a test may set it.
  int64_t Ms = 0;

  // Starts again at a local date and time of day; by default the clock starts at midnight of
  // 2000-01-01.
  void Start(const Date& date, int64_t msSinceMidnight) {
    startDay_ = DaysFromCivil(date.Year, date.Month, date.Day);
    startMs_ = msSinceMidnight;
    Ms = 0;
    usPastMs_ = 0;
  }
  // The time of day in steps of the PC's timer tick (the default), or to the hundredth.
  void SetPcTicks(bool pcTicks) { pcTicks_ = pcTicks; }

  // One clock read, or one poll that found no key.
  void Tick() { Ms += QuantumMs; }
  void Advance(int64_t byMs) { Ms += byMs; }
  // For a host whose calls cost less than a millisecond: the microseconds below ms are kept.
  void AdvanceUs(int64_t us) {
    const int64_t total = usPastMs_ + us;
    Ms += total / 1000;
    usPastMs_ = total % 1000;
  }
  // On to a later time; an earlier one leaves the clock as it is.
  void AdvanceToUs(int64_t us) {
    if (us > NowUs()) AdvanceUs(us - NowUs());
  }
  int64_t NowUs() const { return Ms * 1000 + usPastMs_; }

  int64_t MsSinceMidnight() const { return (startMs_ + Ms) % MsPerDay; }
  int64_t DayNumber() const { return (startMs_ + Ms) / MsPerDay; }  // days since the start date
  TimeOfDay TimeOfDayNow() const { return TimeOfDayFromMilliseconds(MsSinceMidnight(), pcTicks_); }
  Date Today() const { return CivilFromDays(startDay_ + DayNumber()); }

 private:
  int64_t startDay_ = DaysFromCivil(2000, 1, 1);
  int64_t startMs_ = 0;
  int64_t usPastMs_ = 0;
  bool pcTicks_ = true;
};
