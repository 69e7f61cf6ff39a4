// The 17 key bindings: seven per player and three shared ones, by fixed slot number.
#pragma once

#include <array>

#include "game/key_code.h"
#include "pc/keyboard/player_slots.h"

inline constexpr int BindingCount = 17;
inline constexpr int ExitSlot = 16;

extern const std::array<KeyCode, BindingCount> DefaultBindings;
extern std::array<KeyCode, BindingCount> KeyBindings;  // changed only by the remapping screen

void CopyDefaultBindings();

// The slot number of a player's (1 or 2) slot: player 1's seven come first, then player 2's.
inline constexpr int BindingSlot(int player, PlayerSlot slot) {
  return SlotsPerPlayer * (player - 1) + static_cast<int>(slot);
}
