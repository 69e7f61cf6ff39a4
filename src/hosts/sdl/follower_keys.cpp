/*
 * Empties the keyboard towards the owner, bytes first, then the Shifts.
 */
#include "hosts/sdl/follower_keys.h"

void FollowerKeys::PassOn(PcKeyboard& keys, bool bothShifts) {
  if (keys.Paused()) keys.EndPause();
  while (keys.Waiting()) {
    const uint8_t byte = keys.Read();
    // A watcher's bytes are still read, then dropped.
    if (input_ != nullptr) input_->Key(byte);
  }
  if (input_ == nullptr || bothShifts == shiftsSent_) return;
  input_->Shifts(bothShifts);
  shiftsSent_ = bothShifts;
}
