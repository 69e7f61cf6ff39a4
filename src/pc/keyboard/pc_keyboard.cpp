#include "pc/keyboard/pc_keyboard.h"

bool PcKeyboard::PressInsert(const PcKey& key) {
  insert_ = !insert_;
  return Press(key);
}
