// A follower's input that only writes down what it was given, in order: the keys and each word
// about both Shift keys, for the tests of what a follower's window passes on to the owner.
#pragma once

#include <cstdint>
#include <vector>

#include "replay/replay_stage.h"

class RecordedInput : public FollowerInput {
 public:
  void Key(uint8_t byte) override { Keys.push_back(byte); }
  void Shifts(bool bothHeld) override { ShiftsSent.push_back(bothHeld); }
  std::vector<uint8_t> Keys;
  std::vector<bool> ShiftsSent;
};
