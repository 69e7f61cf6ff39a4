// The window's keyboard while it follows a network match: what the player types is handled as in
// a game of their own (the typematic, the text, the pads), but what the PC's buffer would give
// the game goes to the match's owner instead, and so do both Shift keys held.
#pragma once

#include "pc/keyboard/pc_keyboard.h"
#include "replay/replay_stage.h"

class FollowerKeys {
 public:
  // nullptr for a watcher, whose keys go nowhere.
  explicit FollowerKeys(FollowerInput* input) : input_(input) {}

  // Takes every byte out of keys, as the game would read them, and passes each on; bothShifts
  // goes on when it has changed since the last time. A pause that the keys began is over at once:
  // it would hold only this window, and the owner's game goes on.
  void PassOn(PcKeyboard& keys, bool bothShifts);

 private:
  FollowerInput* input_;
  bool shiftsSent_ = false;  // what the owner takes for both Shifts until told otherwise
};
