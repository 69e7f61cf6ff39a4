// The BIOS keyboard buffer: 15 keys; a key that finds it full is lost. Reading an extended key
// gives 0 first and its scan code at the next read, as DOS did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "pc/keyboard/pc_keys.h"

class KeyBuffer {
 public:
  static constexpr size_t Capacity = 15;

  // False when the buffer was full and the key is lost.
  bool Push(const PcKey& key);
  bool Full() const { return keys_.size() >= Capacity; }
  bool Waiting() const { return pendingScan_.has_value() || !keys_.empty(); }
  // Only when Waiting().
  uint8_t Read();

 private:
  std::deque<PcKey> keys_;
  // The scan code of the extended key last read, which has left the buffer already.
  std::optional<uint8_t> pendingScan_;
};
