/*
 * Turns a control going down into one key press and starts the repeat of a sideways one, which
 * Repeat later presses as it falls due.
 */
#include "hosts/common/pads/pad_input.h"

void PadInput::Press(PadControl control, const PadTargets& targets, int player, int64_t nowMs,
                     PcKeyboard& keys) {
  bool& held = held_[static_cast<size_t>(control)];
  if (held) return;
  // Set before the stroke is looked up, so that Back and Start count as held in a game, where they
  // have no stroke.
  held = true;
  const std::optional<PcKey> stroke = PadStroke(control, targets, player);
  if (!stroke) return;
  keys.Press(*stroke);
  if (!PadRepeats(control, targets.Context)) return;
  typematic_.Press(static_cast<int64_t>(control), nowMs, true);
  typematic_.AddCode(*stroke);
}

void PadInput::Release(PadControl control) {
  held_[static_cast<size_t>(control)] = false;
  typematic_.Release(static_cast<int64_t>(control));
}

void PadInput::Repeat(int64_t nowMs, PcKeyboard& keys) {
  for (int due = typematic_.TakeDue(nowMs); due > 0; --due)
    for (const PcKey& key : typematic_.Codes()) keys.Press(key);
}
