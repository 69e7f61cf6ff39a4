// The page's game pads, both players': what the browser's Gamepad API shows (duvo_pads.js) turned
// into the plain events of the window's own pad code (hosts/common/pads/pad_set.h), so that a pad
// plays the same on the page as in the window. The API tells no presses: each pass of the host
// reads the pads' states and presses what went down since the last.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/common/pads/pad_set.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keyboard.h"

class WebPads {
 public:
  WebPads();

  void SetTargets(const PadTargets& targets) { pads_.SetTargets(targets); }
  // The pads come and gone, the controls that moved since the last look and the repeats due, at
  // nowMs into keys; the page's status line shows the places after a change.
  void Service(int64_t nowMs, PcKeyboard& keys);
  std::optional<int64_t> NextRepeatMs() const { return pads_.NextRepeatMs(); }
  bool BothShiftsHeld() const { return pads_.BothShiftsHeld(); }
  void FocusLost() { pads_.FocusLost(); }
  // While a pad is there the host looks at it every frame; without one nothing wakes the page.
  bool Polled() const { return !pads_.Empty(); }

 private:
  struct State {
    int64_t Instance = 0;
    uint32_t Buttons = 0;  // the standard mapping's buttons held, bit by index
    int StickX = 0;
  };

  bool TakeNews();
  bool Look(State& state, int64_t nowMs, PcKeyboard& keys);

  PadSet pads_;
  std::vector<State> states_;
};
