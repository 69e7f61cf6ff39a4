// What the controls of a pad press, as data. In a game each control stands for one of its
// player's slots and gives whatever key that slot is bound to, so that a remapping keeps its
// meaning; on the other screens Start and Back give the keys those screens answer to. Plain code:
// the SDL host turns its controller events into PadControls.
#pragma once

#include <array>
#include <optional>

#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/keyboard/player_slots.h"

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
  PadControl Control;
  PlayerSlot Slot;
};
// In a game: the slot each control presses.
extern const std::array<PadGameControl, 11> PadGameLayout;

struct PadScreenControl {
  PadContext Context;
  PadControl Control;
  PcKey Key;
};
// Outside a game: the key each control presses on a screen.
extern const std::array<PadScreenControl, 3> PadScreenLayout;

// The stroke a control gives when pressed on player's pad (1 or 2); none when it gives nothing in
// this context.
std::optional<PcKey> PadStroke(PadControl control, const PadTargets& targets, int player);
// Whether a held control repeats its stroke: only moving does, as a held key does on the keyboard.
bool PadRepeats(PadControl control, PadContext context);
