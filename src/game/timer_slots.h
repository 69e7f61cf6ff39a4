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

// The slots in use; the per-player slots take the player, 1 or 2.
inline constexpr uint8_t GravitySlot(int player) {
  return static_cast<uint8_t>(player);
}
inline constexpr uint8_t PlacingSlot(int player) {
  return static_cast<uint8_t>(2 + player);
}
inline constexpr uint8_t SweepSlot(int player) {
  return static_cast<uint8_t>(4 + player);
}
inline constexpr uint8_t YinYangSlot(int player) {
  return static_cast<uint8_t>(6 + player);
}
inline constexpr uint8_t LeaderSlot = 9;
inline constexpr uint8_t BannerSlot(int player) {
  return static_cast<uint8_t>(9 + player);
}
inline constexpr uint8_t ToneSlot(int player) {
  return static_cast<uint8_t>(11 + player);
}
inline constexpr uint8_t TitleWaitSlot = 14;

void StampSlot(uint8_t n);        // n = 1 to 14
int32_t ElapsedSince(uint8_t n);  // hundredths since the last stamp of slot n
