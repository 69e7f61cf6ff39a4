/*
 * Queues key strokes for the game to read byte by byte. A press that meets a pause only ends it,
 * and an extended key takes two reads, with its scan code kept between them.
 */
#include "pc/keyboard/pc_keyboard.h"

bool PcKeyboard::Press(const PcKey& key) {
  if (Paused()) {
    EndPause();
    return false;
  }
  if (Full()) return false;
  keys_.push_back(key);
  return true;
}

bool PcKeyboard::PressInsert(const PcKey& key) {
  if (Paused()) return Press(key);
  insert_ = !insert_;
  return Press(key);
}

uint8_t PcKeyboard::Read() {
  if (pendingScan_) {
    const uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return scan;
  }
  const PcKey key = keys_.front();
  keys_.pop_front();
  if (key.Character == ExtendedKey) pendingScan_ = key.Scan;
  return key.Character;
}

void PcKeyboard::Pause(PauseCause cause) {
  if (!PausedAway()) pause_ = cause;
}
