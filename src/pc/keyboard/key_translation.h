// Which codes a key press gave on the PC, for a key stroke of a desktop keyboard: the layout
// decides characters, the key itself decides control codes and extended keys. Nothing here knows
// the desktop's own key codes; the window turns its key events into KeyStrokes.
#pragma once

#include <cstdint>

#include "pc/keyboard/pc_keys.h"

// The keys whose codes do not come from the desktop's text.
enum class KeyKind : uint8_t {
  Other,  // a character key: its text event decides
  Modifier,
  Enter,
  Escape,
  Tab,
  Backspace,
  Function,  // number 1 to 12
  Home,
  Up,
  PageUp,
  Left,
  Centre,  // keypad 5 without Num Lock
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  Letter,  // number 0 to 25 for A to Z
  Digit,   // number 0 to 9, the main row
  Minus,   // the main row's - and =
  Equals,
  KeypadStar,
  KeypadMinus,
  KeypadSlash,
  KeypadPlus,
  KeypadEnter,
  NumLock,  // a lock as the others, but with Ctrl it is Pause
  Pause,
};

struct KeyStroke {
  KeyKind Kind = KeyKind::Other;
  int Number = 0;
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

enum class KeyAction : uint8_t {
  Text,     // the key's text event gives the characters
  Deliver,  // the key gives PcKey; its text event, if any, is dropped
  Swallow,  // the PC gave nothing for this combination; its text event is dropped too
  Pause,    // the keyboard holds the program (pc_keyboard.h); nothing reaches the buffer
};

struct KeyTranslation {
  KeyAction Action = KeyAction::Text;
  PcKey Key;
};

// What the BIOS of an AT gave for the key and its shift state.
KeyTranslation TranslateKey(const KeyStroke& k);
