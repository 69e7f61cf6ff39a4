// A key as the key dispatch and the screens see it: one upper-cased character, or character 0
// followed by the scan code of an extended key. Two spaces match no binding.
#pragma once

#include <cstdint>
#include <string>

#include "pc/keyboard/pc_keys.h"

using KeyCode = std::string;  // one or two bytes

// Keys are compared in upper case; only the letters a to z change.
inline uint8_t UpperCaseKey(uint8_t c) {
  return UpperCaseCharacter(c);
}
