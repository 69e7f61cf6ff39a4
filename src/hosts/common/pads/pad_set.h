// The pads of a host, both players', as plain events: a pad came or went, a control went down or
// up, the left stick moved. The window turns SDL's controller events into these calls and the page
// turns what the browser's Gamepad API shows into them, so that both run the same rules: the
// places (pad_places.h), the strokes and repeats (pad_input.h), the stick's room between pointing
// and resting (pad_stick.h), a spare's Start, Back and Start as both Shift keys in a game, and the
// places put into words (pad_title.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/pads/pad_input.h"
#include "hosts/common/pads/pad_layout.h"
#include "hosts/common/pads/pad_places.h"
#include "hosts/common/pads/pad_title.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keyboard.h"

class PadSet {
 public:
  // The calls that may change the places say whether they did: the host then shows them.

  // A pad came (instance numbers are never used twice); false for a pad already here.
  bool Connected(int64_t instance, const PadIdentity& identity, const std::string& name);
  // A pad went; false for a pad not known.
  bool Gone(int64_t instance);
  // A control went down at nowMs: its stroke into keys, or a spare's Start takes a free place.
  bool Down(int64_t instance, PadControl control, int64_t nowMs, PcKeyboard& keys);
  void Up(int64_t instance, PadControl control);
  // The left stick's sideways position (-32768 to 32767) at nowMs.
  bool StickX(int64_t instance, int value, int64_t nowMs, PcKeyboard& keys);

  void SetTargets(const PadTargets& targets);
  // The repeats of held directions due by nowMs into keys.
  void Repeat(int64_t nowMs, PcKeyboard& keys);
  std::optional<int64_t> NextRepeatMs() const;
  // Back and Start held together on a player's pad, in a game.
  bool BothShiftsHeld() const;
  // The keyboard went elsewhere: no direction goes on repeating.
  void FocusLost();

  bool Empty() const { return pads_.empty(); }
  bool Has(int64_t instance) const { return Find(instance) != nullptr; }
  std::optional<int> PlayerOf(int64_t instance) const { return places_.PlayerOf(instance); }
  // Who has which pad, as the host shows it after a change.
  std::string PlacesText(PadCharacters characters) const;

 private:
  struct Pad {
    int64_t Instance = -1;
    std::string Name;
    int Stick = 0;  // the left stick's direction
    PadInput Input;
  };

  bool Press(Pad& pad, PadControl control, int64_t nowMs, PcKeyboard& keys);
  Pad* Find(int64_t instance);
  const Pad* Find(int64_t instance) const;
  std::string NameOf(int64_t instance) const;

  std::vector<Pad> pads_;
  PadPlaces places_;
  PadTargets targets_;
};
