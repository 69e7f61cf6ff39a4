// The PC's keyboard as every host gives it to the game: the BIOS buffer and the Insert toggle
// that the BIOS kept beside it. A host presses keys into it, the game reads them out.
#pragma once

#include <cstdint>

#include "pc/keyboard/key_buffer.h"
#include "pc/keyboard/pc_keys.h"

class PcKeyboard {
 public:
  // A key press; false when the buffer was full and the key is lost.
  bool Press(const PcKey& key) { return buffer_.Push(key); }
  // A press of the Insert key: the BIOS flips its toggle even when the buffer has no room for the
  // key's codes.
  bool PressInsert(const PcKey& key);
  bool Full() const { return buffer_.Full(); }
  bool Waiting() const { return buffer_.Waiting(); }
  // Only when Waiting(): a character, or 0 and at the next read the scan code.
  uint8_t Read() { return buffer_.Read(); }
  bool InsertOn() const { return insert_; }

 private:
  KeyBuffer buffer_;
  bool insert_ = false;
};
