// What each key of the PC's keyboard gave, as the AT BIOS's keyboard routine had it: one row per
// scan code, with the codes the key gives alone, with Shift, with Ctrl and with Alt. A cell gives
// a character, or 0 and a scan code, or nothing at all; where the desktop's layout decides the
// character (letters, digits, - and =), the cell leaves it to the key's text event.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/keyboard/key_translation.h"

struct KeyCodes {
  uint8_t Scan;  // the key's own scan code
  KeyTranslation Plain;
  KeyTranslation Shift;
  KeyTranslation Ctrl;
  KeyTranslation Alt;
};

inline constexpr size_t KeyTableRows = 69;
// In the order of the scan codes.
extern const std::array<KeyCodes, KeyTableRows> KeyTable;

// The row of a scan code; null for a key that has none.
const KeyCodes* FindKeyCodes(uint8_t scan);
