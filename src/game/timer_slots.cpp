#include "game/timer_slots.h"

#include "pc/clock/clock.h"
#include "pc/host.h"

std::array<TimerSlot, TimerSlotCount> TimerSlots;

namespace {
constexpr int32_t HundredthsPerDay = 8640000;

void StoreTime(TimerSlot& slot, const TimeOfDay& t) {
  slot.Hour = t.Hour;
  slot.Minute = t.Minute;
  slot.Second = t.Second;
  slot.Hundredths = t.Hundredths;
}
}  // namespace

void StampSlot(uint8_t n) {
  TimerSlot& slot = TimerSlots[n];
  StoreTime(slot, GetTimeOfDay());
  slot.StampDay = static_cast<uint16_t>(GetDate().Day);
}

int32_t ElapsedSince(uint8_t n) {
  TimerSlot& now = TimerSlots[0];
  StoreTime(now, GetTimeOfDay());
  TimerSlot& slot = TimerSlots[n];
  slot.QueryDay = static_cast<uint16_t>(GetDate().Day);
  int32_t elapsed = (now.Hour - slot.Hour) * 360000 + (now.Minute - slot.Minute) * 6000 +
                    (now.Second - slot.Second) * 100 + (now.Hundredths - slot.Hundredths);
  // DELIBERATE(day-of-month): only the day of the month is compared, so a stamp many days old still
  // counts one day.
  if (slot.QueryDay != slot.StampDay) elapsed += HundredthsPerDay;
  return elapsed;
}
