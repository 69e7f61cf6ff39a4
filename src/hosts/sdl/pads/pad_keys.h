// What the controls of a game pad press. The layout is data: in a game each control stands for one
// of its player's slots and gives whatever key that slot is bound to, so that a remapping keeps
// its meaning; on the other screens Start and Back give the keys those screens answer to. A
// PadInput is one pad's held controls and the repeat of its held direction. Plain code: the SDL
// host turns its controller events into PadControls and hands them here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keyboard.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/keyboard/typematic.h"

// The controls a pad has in SDL's standard layout (the face buttons named as on an Xbox pad), and
// the left stick's two sideways directions.
enum class PadControl {
  A,
  B,
  X,
  Y,
  Back,
  Start,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  StickLeft,
  StickRight,
};
inline constexpr int PadControlCount = 14;

struct PadGameControl {
  PadControl control;
  PadSlot slot;
};
// In a game: the slot each control presses.
extern const std::array<PadGameControl, 11> PadGameLayout;

struct PadScreenControl {
  PadContext context;
  PadControl control;
  PcKey key;
};
// Outside a game: the key each control presses on a screen.
extern const std::array<PadScreenControl, 3> PadScreenLayout;

// The stroke a control gives when pressed on player's pad (1 or 2); none when it gives nothing in
// this context.
std::optional<PcKey> PadStroke(PadControl control, const PadTargets& targets, int player);
// Whether a held control repeats its stroke: only moving does, as a held key does on the keyboard.
bool PadRepeats(PadControl control, PadContext context);

// The left stick's sideways position (SDL's -32768 to 32767) as a direction, -1 left, 0 none and
// 1 right, given the direction held so far: it takes more to go than to stay, so that a stick
// resting near the edge does not chatter.
int StickDirection(int held, int value);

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
