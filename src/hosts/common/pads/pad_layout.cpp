/*
 * Maps a pad's control to a key in two ways. In a game the control gives a slot, and the slot
 * picks the key out of the player's current bindings; on other screens the key comes straight from
 * a table by screen and control.
 */
#include "hosts/common/pads/pad_layout.h"

#include <cstddef>

// Several controls may share a slot, but a control belongs here only once: SlotOf takes the first
// match.
const std::array<PadGameControl, 11> PadGameLayout = {{
    {PadControl::DpadLeft, PlayerSlot::Left},
    {PadControl::StickLeft, PlayerSlot::Left},
    {PadControl::DpadRight, PlayerSlot::Right},
    {PadControl::StickRight, PlayerSlot::Right},
    {PadControl::DpadUp, PlayerSlot::Rotate},
    {PadControl::B, PlayerSlot::Rotate},
    // The drop cannot be taken back: it sits on a button of its own, away from the D-pad, where a
    // slip towards a diagonal would set it off.
    {PadControl::A, PlayerSlot::Drop},
    {PadControl::LeftShoulder, PlayerSlot::YinYang},
    {PadControl::RightShoulder, PlayerSlot::YinYang},
    {PadControl::X, PlayerSlot::Preview},
    {PadControl::Y, PlayerSlot::Guide},
}};

const std::array<PadScreenControl, 3> PadScreenLayout = {{
    {PadContext::Title, PadControl::Start, {KeyEnter, 0}},
    {PadContext::Title, PadControl::Back, {KeyEsc, 0}},
    {PadContext::Prompt, PadControl::Start, {KeyEnter, 0}},
}};

namespace {

// None for DpadDown, Back and Start, which have no slot in a game.
std::optional<PlayerSlot> SlotOf(PadControl control) {
  for (const PadGameControl& entry : PadGameLayout)
    if (entry.Control == control) return entry.Slot;
  return std::nullopt;
}

}  // namespace

std::optional<PcKey> PadStroke(PadControl control, const PadTargets& targets, int player) {
  // Players count from 1 and the bindings from 0, so this check also guards the index below:
  // player 2 reads Players[1].
  if (player < 1 || player > PlayerCount) return std::nullopt;
  if (targets.Context == PadContext::Game) {
    const std::optional<PlayerSlot> slot = SlotOf(control);
    if (!slot) return std::nullopt;
    return targets.Players[static_cast<size_t>(player - 1)][static_cast<size_t>(*slot)];
  }
  for (const PadScreenControl& entry : PadScreenLayout)
    if (entry.Context == targets.Context && entry.Control == control) return entry.Key;
  return std::nullopt;
}

bool PadRepeats(PadControl control, PadContext context) {
  if (context != PadContext::Game) return false;
  const std::optional<PlayerSlot> slot = SlotOf(control);
  // A control without a slot compares unequal to both, so it does not repeat.
  return slot == PlayerSlot::Left || slot == PlayerSlot::Right;
}
