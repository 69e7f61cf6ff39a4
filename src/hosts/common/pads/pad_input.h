// One pad's held controls and the repeat of its held direction: a control that goes down presses
// its stroke (pad_layout.h) into the keyboard once, and a held direction repeats it at the
// keyboard's own pace, as a held key does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "hosts/common/pads/pad_layout.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keyboard.h"
#include "pc/keyboard/typematic.h"

class PadInput {
 public:
  // A control of player's pad went down at nowMs; its stroke, if it has one, goes into keys.
  void Press(PadControl control, const PadTargets& targets, int player, int64_t nowMs,
             PcKeyboard& keys);
  void Release(PadControl control);
  // The repeats due by nowMs into keys.
  void Repeat(int64_t nowMs, PcKeyboard& keys);
  std::optional<int64_t> NextRepeatMs() const { return typematic_.NextDueMs(); }
  // The held direction repeats no more (the screen changed, the window lost the keyboard); the
  // controls stay held.
  void StopRepeat() { typematic_.Stop(); }

  bool Held(PadControl control) const { return held_[static_cast<size_t>(control)]; }
  // Back and Start held together: in a game, both Shift keys (the boss key).
  bool BothShifts(PadContext context) const {
    return context == PadContext::Game && Held(PadControl::Back) && Held(PadControl::Start);
  }

 private:
  std::array<bool, PadControlCount> held_{};
  // Each pad repeats on its own: one player's held direction must not stop the other's, nor
  // a button of its own pad (a player rotates while sliding the piece along).
  Typematic typematic_;
};
