// The browser's key events in the PC's terms. KeyboardEvent.code names the key where it sits
// (both Shift keys apart, the keypad apart from the cursor block), KeyboardEvent.key what the
// user's layout made of it (the character, umlauts included). Plain functions of those strings,
// so that a test can make up key events without a browser.
#pragma once

#include <string>

#include "pc/keyboard/key_translation.h"

struct WebKeyEvent {
  std::string Code;  // KeyboardEvent.code: "KeyA", "ShiftLeft", "Numpad7", "F10", ...
  std::string Key;   // KeyboardEvent.key: "a", "ü", "Home", "Dead", ...
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool AltGraph = false;  // getModifierState("AltGraph"): the layout's third level
  bool Meta = false;
};

// The key and its shift state as the PC keyboard saw them.
KeyStroke StrokeOf(const WebKeyEvent& event);

// The characters the key gives, as text for the PC keyboard: event.key when it is one character,
// else nothing ("Enter", "Dead", "Unidentified").
std::string TextOf(const WebKeyEvent& event);
