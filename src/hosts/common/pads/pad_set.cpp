/*
 * Routes each pad's events by instance number to that pad's own PadInput, while one PadPlaces
 * decides which player it presses for. Down and StickX meet in Press, which either sends a stroke
 * for a seated pad or lets a spare claim a place. The current targets are shared by all pads, and
 * the pads and places are kept in step by Connected and Gone.
 */
#include "hosts/common/pads/pad_set.h"

#include <algorithm>
#include <array>

#include "hosts/common/pads/pad_stick.h"

namespace {

std::optional<PadControl> StickControl(int direction) {
  if (direction < 0) return PadControl::StickLeft;
  if (direction > 0) return PadControl::StickRight;
  return std::nullopt;
}

}  // namespace

bool PadSet::Connected(int64_t instance, const PadIdentity& identity, const std::string& name) {
  // A host may hear of one pad twice (SDL announces it again when its mapping changes).
  if (Has(instance)) return false;
  Pad pad;
  pad.Instance = instance;
  pad.Name = name;
  // A pad is stored even when no place is free: a spare must be found again for its Start and for
  // its name.
  places_.Connect(instance, identity);
  pads_.push_back(std::move(pad));
  return true;
}

bool PadSet::Gone(int64_t instance) {
  const auto pad = std::find_if(pads_.begin(), pads_.end(),
                                [&](const Pad& p) { return p.Instance == instance; });
  if (pad == pads_.end()) return false;
  // The pad's held controls and its repeat go with it, so a pad pulled out in mid-slide presses
  // nothing more.
  pads_.erase(pad);
  places_.Disconnect(instance);
  return true;
}

bool PadSet::Down(int64_t instance, PadControl control, int64_t nowMs, PcKeyboard& keys) {
  Pad* pad = Find(instance);
  return pad != nullptr && Press(*pad, control, nowMs, keys);
}

void PadSet::Up(int64_t instance, PadControl control) {
  if (Pad* pad = Find(instance)) pad->Input.Release(control);
}

bool PadSet::StickX(int64_t instance, int value, int64_t nowMs, PcKeyboard& keys) {
  Pad* pad = Find(instance);
  if (pad == nullptr) return false;
  // The old direction is passed in because the answer depends on it: at -10000 a stick held left
  // stays left, but a resting one stays at rest.
  const int direction = StickDirection(pad->Stick, value);
  // Stick positions arrive in many small steps; only a change of direction goes further.
  if (direction == pad->Stick) return false;
  if (const std::optional<PadControl> before = StickControl(pad->Stick))
    pad->Input.Release(*before);
  // The old side is released before the new one is pressed. A jump from left to 20000 releases
  // StickLeft, stores 1 and presses StickRight; a return to rest only releases.
  pad->Stick = direction;
  const std::optional<PadControl> now = StickControl(direction);
  return now && Press(*pad, *now, nowMs, keys);
}

void PadSet::SetTargets(const PadTargets& targets) {
  // Setting equal targets again must not stop a running repeat, so a host can pass them as often
  // as it likes.
  if (targets == targets_) return;
  targets_ = targets;
  // A direction held into another screen must not go on pressing its old key there.
  for (Pad& pad : pads_) pad.Input.StopRepeat();
}

void PadSet::Repeat(int64_t nowMs, PcKeyboard& keys) {
  for (Pad& pad : pads_) pad.Input.Repeat(nowMs, keys);
}

std::optional<int64_t> PadSet::NextRepeatMs() const {
  std::optional<int64_t> next;
  for (const Pad& pad : pads_) {
    const std::optional<int64_t> due = pad.Input.NextRepeatMs();
    // Keeps the earliest due time of all pads; none means that no pad has a repeat waiting.
    if (due && (!next || *due < *next)) next = due;
  }
  return next;
}

bool PadSet::BothShiftsHeld() const {
  // Both buttons must be held on the same pad, and that pad must have a place: a spare's buttons
  // do not count.
  return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& pad) {
    return places_.PlayerOf(pad.Instance) && pad.Input.BothShifts(targets_.Context);
  });
}

void PadSet::FocusLost() {
  for (Pad& pad : pads_) pad.Input.StopRepeat();
}

std::string PadSet::PlacesText(PadCharacters characters) const {
  std::array<std::optional<std::string>, PlayerCount> players;
  for (int player = 1; player <= PlayerCount; ++player)
    if (const std::optional<int64_t> instance = places_.PadOf(player))
      players[static_cast<size_t>(player - 1)] = NameOf(*instance);
  std::vector<std::string> spares;
  for (const int64_t instance : places_.Spares()) spares.push_back(NameOf(instance));
  return PadPlacesText(players, spares, characters);
}

// The result says whether the places changed, not whether a key was pressed, so a seated pad gives
// false even when its stroke went out. A spare's presses never reach its PadInput: the Start that
// claims a place is not marked as held either.
bool PadSet::Press(Pad& pad, PadControl control, int64_t nowMs, PcKeyboard& keys) {
  const std::optional<int> player = places_.PlayerOf(pad.Instance);
  if (!player) {
    // A spare pad's Start takes a place that has come free; that press is spent on it.
    return control == PadControl::Start && places_.Claim(pad.Instance).has_value();
  }
  pad.Input.Press(control, targets_, *player, nowMs, keys);
  return false;
}

PadSet::Pad* PadSet::Find(int64_t instance) {
  for (Pad& pad : pads_)
    if (pad.Instance == instance) return &pad;
  return nullptr;
}

const PadSet::Pad* PadSet::Find(int64_t instance) const {
  for (const Pad& pad : pads_)
    if (pad.Instance == instance) return &pad;
  return nullptr;
}

std::string PadSet::NameOf(int64_t instance) const {
  const Pad* pad = Find(instance);
  // An empty name is fine here: PadPlacesText puts a general word in its stead.
  return pad != nullptr ? pad->Name : std::string();
}
