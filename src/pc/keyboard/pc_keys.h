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
  uint8_t character = 0;
  uint8_t scan = 0;
  bool operator==(const PcKey&) const = default;
};

// Characters that keys give with Ctrl.
inline constexpr uint8_t KeyCtrlEnter = 10;
inline constexpr uint8_t KeyCtrl6 = 30;
inline constexpr uint8_t KeyCtrlMinus = 31;
inline constexpr uint8_t KeyCtrlBackspace = 127;

// Scan codes of the extended keys that Shift, Ctrl and Alt make, and of F11 and F12.
inline constexpr uint8_t ScanCtrl2 = 3;
inline constexpr uint8_t ScanShiftTab = 15;
inline constexpr uint8_t ScanShiftF1 = 84;
inline constexpr uint8_t ScanCtrlF1 = 94;
inline constexpr uint8_t ScanAltF1 = 104;
inline constexpr uint8_t ScanCtrlLeft = 115;
inline constexpr uint8_t ScanCtrlRight = 116;
inline constexpr uint8_t ScanCtrlEnd = 117;
inline constexpr uint8_t ScanCtrlPgDn = 118;
inline constexpr uint8_t ScanCtrlHome = 119;
inline constexpr uint8_t ScanAlt1 = 120;  // Alt with 1 to 9, then 0: the main row in order
inline constexpr uint8_t ScanAlt0 = 129;
inline constexpr uint8_t ScanAltMinus = 130;
inline constexpr uint8_t ScanAltEquals = 131;
inline constexpr uint8_t ScanCtrlPgUp = 132;
inline constexpr uint8_t ScanF11 = 133;
inline constexpr uint8_t ScanF12 = 134;
inline constexpr uint8_t ScanShiftF11 = 135;
inline constexpr uint8_t ScanCtrlF11 = 137;
inline constexpr uint8_t ScanAltF11 = 139;
inline constexpr uint8_t ScanCtrlUp = 141;
inline constexpr uint8_t ScanCtrlDown = 145;
inline constexpr uint8_t ScanCtrlIns = 146;
inline constexpr uint8_t ScanCtrlDel = 147;
