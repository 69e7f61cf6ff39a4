// A key as the key dispatch and the screens see it: one upper-cased character, or character 0
// followed by the scan code of an extended key. Two spaces match no binding.
#pragma once

#include <cstdint>
#include <string>

using KeyCode = std::string;  // one or two bytes

// Keys are compared in upper case; only the letters a to z change.
inline uint8_t UpperCaseKey(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
