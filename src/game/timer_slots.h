// Everything in the game that waits is timed through a numbered slot: stamp it, then ask how many
// hundredths of a second have passed since. Slot 0 holds the present time of the last query.
#pragma once

#include <array>
#include <cstdint>

struct TimerSlot {
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Hundredths = 0;
  uint16_t StampDay = 0;  // day of the month of the stamp
  uint16_t QueryDay = 0;  // day of the month of the last query
};

inline constexpr int TimerSlotCount = 15;

extern std::array<TimerSlot, TimerSlotCount> TimerSlots;

void StampSlot(uint8_t n);        // n = 1 to 14
int32_t ElapsedSince(uint8_t n);  // hundredths since the last stamp of slot n
