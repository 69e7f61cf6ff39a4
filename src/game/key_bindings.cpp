#include "game/key_bindings.h"

#include "pc/keyboard/pc_keys.h"

namespace {
KeyCode Extended(uint8_t scan) {
  return KeyCode{static_cast<char>(ExtendedKey), static_cast<char>(scan)};
}
}  // namespace

const std::array<KeyCode, BindingCount> DefaultBindings = {
    "H",                 // player 1: move left
    "J",                 // player 1: rotate
    "K",                 // player 1: move right
    " ",                 // player 1: drop
    "\t",                // player 1: Yin-Yang
    "1",                 // player 1: next-piece preview on/off
    "2",                 // player 1: guide line on/off
    Extended(ScanHome),  // player 2: move left
    Extended(ScanUp),    // player 2: rotate
    Extended(ScanPgUp),  // player 2: move right
    "\r",                // player 2: drop (Enter)
    "/",                 // player 2: Yin-Yang
    "*",                 // player 2: next-piece preview on/off
    "-",                 // player 2: guide line on/off
    "S",                 // sound on/off
    "P",                 // next palette alternative
    Extended(ScanF10),   // Exit
};

std::array<KeyCode, BindingCount> KeyBindings;

void CopyDefaultBindings() {
  for (int slot = 0; slot < BindingCount; ++slot) KeyBindings[slot] = DefaultBindings[slot];
}
