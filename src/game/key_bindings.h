// The 17 key bindings: seven per player and three shared ones, by fixed slot number.
#pragma once

#include <array>

#include "game/key_code.h"

inline constexpr int BindingCount = 17;
inline constexpr int ExitSlot = 16;

extern const std::array<KeyCode, BindingCount> DefaultBindings;
extern std::array<KeyCode, BindingCount> KeyBindings;  // changed only by the remapping screen

void CopyDefaultBindings();
