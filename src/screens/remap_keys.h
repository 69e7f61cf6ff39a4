// The key remapping screen that "T" opens on the title: a new key for each of the 17 bindings,
// and the names it gives the keys.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/key_code.h"
#include "pc/keyboard/pc_keys.h"

inline constexpr int BindingLabelCount = 10;
inline constexpr int BindingLabelWidth = 16;
inline constexpr int FirstNamedScanCode = ScanHome;
inline constexpr int ExtendedKeyNameCount = ScanDel - ScanHome + 1;
inline constexpr int KeyDescriptionWidth = 20;

// Labels 0 to 6 serve each player's seven slots, 7 to 9 the shared ones; right-aligned.
extern const std::array<std::string_view, BindingLabelCount> BindingLabels;
// The keys of the cursor block, by scan code from FirstNamedScanCode.
extern const std::array<std::string_view, ExtendedKeyNameCount> ExtendedKeyNames;

// The screen that assigns a key to each of the 17 bindings.
void RemapKeys();
// A key as the remapping screen names it: exactly 20 characters.
std::string KeyDescription(const KeyCode& key);
// The screen row of a binding slot: the players' blocks and the shared block each stand apart.
inline int RemapRow(int slot) {
  return slot + 4 + 2 * (slot / 7);
}
