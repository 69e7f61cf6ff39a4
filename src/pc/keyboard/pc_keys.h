// The PC keyboard's codes as the game reads them: the characters of the keys that give control
// codes, and the scan codes that follow character 0 for the extended keys. One name for each, used
// by every screen, the keyboard and the headless script.
#pragma once

#include <cstdint>

// Characters.
inline constexpr uint8_t ExtendedKey = 0;  // the next read gives the scan code
inline constexpr uint8_t KeyBackspace = 8;
inline constexpr uint8_t KeyTab = 9;
inline constexpr uint8_t KeyEnter = 13;
inline constexpr uint8_t KeyEsc = 27;
inline constexpr uint8_t KeySpace = 32;

// Scan codes of the extended keys.
inline constexpr uint8_t ScanF1 = 59;
inline constexpr uint8_t ScanF10 = 68;
inline constexpr uint8_t ScanHome = 71;
inline constexpr uint8_t ScanUp = 72;
inline constexpr uint8_t ScanPgUp = 73;
inline constexpr uint8_t ScanLeft = 75;
inline constexpr uint8_t ScanRight = 77;
inline constexpr uint8_t ScanEnd = 79;
inline constexpr uint8_t ScanDown = 80;
inline constexpr uint8_t ScanPgDn = 81;
inline constexpr uint8_t ScanIns = 82;
inline constexpr uint8_t ScanDel = 83;

// F1 to F10 in order.
inline constexpr bool IsFunctionKeyScan(uint8_t scan) {
  return scan >= ScanF1 && scan <= ScanF10;
}

// One key stroke as the keyboard buffer holds it: a character, or character 0 and the scan code.
struct PcKey {
  uint8_t Character = 0;
  uint8_t Scan = 0;
  bool operator==(const PcKey&) const = default;
};

// A character in upper case; only the letters a to z change. The game compares keys this way, and
// so does whatever must tell whose key a stroke is.
inline constexpr uint8_t UpperCaseCharacter(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}

// Ctrl+Ins. What every key gives with Shift, Ctrl and Alt is the table in pc/keyboard/key_table.h.
inline constexpr uint8_t ScanCtrlIns = 146;
