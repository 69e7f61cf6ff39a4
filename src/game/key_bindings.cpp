#include "game/key_bindings.h"

namespace {
KeyCode Extended(char scan) {
  return KeyCode{'\0', scan};
}
}  // namespace

const std::array<KeyCode, BindingCount> DefaultBindings = {
    "H",           // player 1: move left
    "J",           // player 1: rotate
    "K",           // player 1: move right
    " ",           // player 1: drop
    "\t",          // player 1: Yin-Yang
    "1",           // player 1: next-piece preview on/off
    "2",           // player 1: guide line on/off
    Extended(71),  // player 2: move left (Home)
    Extended(72),  // player 2: rotate (cursor up)
    Extended(73),  // player 2: move right (PgUp)
    "\r",          // player 2: drop (Enter)
    "/",           // player 2: Yin-Yang
    "*",           // player 2: next-piece preview on/off
    "-",           // player 2: guide line on/off
    "S",           // sound on/off
    "P",           // next palette alternative
    Extended(68),  // Exit (F10)
};

std::array<KeyCode, BindingCount> KeyBindings;

void CopyDefaultBindings() {
  for (int slot = 0; slot < BindingCount; ++slot) KeyBindings[slot] = DefaultBindings[slot];
}
