// The PC's keyboard as every host gives it to the game: the BIOS buffer of 15 keys and the Insert
// toggle that the BIOS kept beside it. A host presses keys into it, the game reads them out. A key
// that finds the buffer full is lost; reading an extended key gives 0 first and its scan code at
// the next read, as DOS did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "pc/keyboard/pc_keys.h"

class PcKeyboard {
 public:
  static constexpr size_t Capacity = 15;

  // A key press; false when the buffer was full and the key is lost.
  bool Press(const PcKey& key);
  // A press of the Insert key: the BIOS flips its toggle even when the buffer has no room for the
  // key's codes.
  bool PressInsert(const PcKey& key);
  bool Full() const { return keys_.size() >= Capacity; }
  bool Waiting() const { return pendingScan_.has_value() || !keys_.empty(); }
  // Only when Waiting(): a character, or 0 and at the next read the scan code.
  uint8_t Read();
  bool InsertOn() const { return insert_; }

 private:
  std::deque<PcKey> keys_;
  // The scan code of the extended key last read, which has left the buffer already.
  std::optional<uint8_t> pendingScan_;
  bool insert_ = false;
};
