/*
 * Queues whole keys but hands out bytes; a scan code still owed takes no room in the queue.
 */
#include "pc/keyboard/key_buffer.h"

bool KeyBuffer::Push(const PcKey& key) {
  if (Full()) return false;
  keys_.push_back(key);
  return true;
}

uint8_t KeyBuffer::Read() {
  // Goes before the next queued key, so that an extended key's two bytes stay together.
  if (pendingScan_) {
    const uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  const PcKey key = keys_.front();
  keys_.pop_front();
  if (key.character == ExtendedKey) pendingScan_ = key.scan;
  return key.character;
}
