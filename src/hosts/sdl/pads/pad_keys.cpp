/*
 * Turns a pad control into a key stroke by table lookup: in a game through the control's slot to
 * the key bound for that player, elsewhere straight from context and control to a fixed key.
 * PadInput adds the state: a flag for each control drops a second press without a release, and the
 * typematic holds the stroke to be repeated. Press starts a repeat, calls to Repeat deliver it and
 * Release ends it.
 */
#include "hosts/sdl/pads/pad_keys.h"

const std::array<PadGameControl, 11> PadGameLayout = {{
    {PadControl::DpadLeft, PadSlot::Left},
    {PadControl::StickLeft, PadSlot::Left},
    {PadControl::DpadRight, PadSlot::Right},
    {PadControl::StickRight, PadSlot::Right},
    {PadControl::DpadUp, PadSlot::Rotate},
    {PadControl::B, PadSlot::Rotate},
    // The drop cannot be taken back: it sits on a button of its own, away from the D-pad, where a
    // slip towards a diagonal would set it off.
    {PadControl::A, PadSlot::Drop},
    {PadControl::LeftShoulder, PadSlot::YinYang},
    {PadControl::RightShoulder, PadSlot::YinYang},
    {PadControl::X, PadSlot::Preview},
    {PadControl::Y, PadSlot::Guide},
}};

const std::array<PadScreenControl, 3> PadScreenLayout = {{
    {PadContext::Title, PadControl::Start, {KeyEnter, 0}},
    {PadContext::Title, PadControl::Back, {KeyEsc, 0}},
    {PadContext::Prompt, PadControl::Start, {KeyEnter, 0}},
}};

namespace {

// Beyond half way the stick points; back within a quarter it rests again.
constexpr int StickPoints = 16384;
constexpr int StickRests = 8192;

std::optional<PadSlot> SlotOf(PadControl control) {
  for (const PadGameControl& entry : PadGameLayout)
    if (entry.control == control) return entry.slot;
  return std::nullopt;
}

}  // namespace

std::optional<PcKey> PadStroke(PadControl control, const PadTargets& targets, int player) {
  // Players count from 1, and this check also guards the index player - 1 below.
  if (player < 1 || player > PadPlayers) return std::nullopt;
  if (targets.context == PadContext::Game) {
    const std::optional<PadSlot> slot = SlotOf(control);
    if (!slot) return std::nullopt;
    return targets.players[static_cast<size_t>(player - 1)][static_cast<size_t>(*slot)];
  }
  for (const PadScreenControl& entry : PadScreenLayout)
    if (entry.context == targets.context && entry.control == control) return entry.key;
  return std::nullopt;
}

bool PadRepeats(PadControl control, PadContext context) {
  if (context != PadContext::Game) return false;
  const std::optional<PadSlot> slot = SlotOf(control);
  // An empty slot equals neither, so a control without a slot does not repeat.
  return slot == PadSlot::Left || slot == PadSlot::Right;
}

int StickDirection(int held, int value) {
  if (value <= -StickPoints) return -1;
  if (value >= StickPoints) return 1;
  // With 1 held, 10000 stays 1 and 8000 gives 0; with 0 held, 10000 is still 0.
  if (held < 0 && value <= -StickRests) return -1;
  if (held > 0 && value >= StickRests) return 1;
  return 0;
}

void PadInput::Press(PadControl control, const PadTargets& targets, int player, int64_t nowMs,
                     PcKeyboard& keys) {
  bool& held = held_[static_cast<size_t>(control)];
  if (held) return;
  // Set before the stroke is looked up: Back and Start have no slot in a game, yet BothShifts must
  // see them held.
  held = true;
  const std::optional<PcKey> stroke = PadStroke(control, targets, player);
  if (!stroke) return;
  keys.Press(*stroke);
  if (!PadRepeats(control, targets.context)) return;
  typematic_.Press(static_cast<int64_t>(control), nowMs, true);
  typematic_.AddCode(*stroke);
}

void PadInput::Release(PadControl control) {
  held_[static_cast<size_t>(control)] = false;
  typematic_.Release(static_cast<int64_t>(control));
}

void PadInput::Repeat(int64_t nowMs, PcKeyboard& keys) {
  // A late call may find several repeats due, and each one presses the codes again.
  for (int due = typematic_.TakeDue(nowMs); due > 0; --due)
    for (const PcKey& key : typematic_.Codes()) keys.Press(key);
}
