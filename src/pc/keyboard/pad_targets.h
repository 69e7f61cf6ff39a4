// The pads, as the game tells the host what they are for. A pad presses keys of the PC
// keyboard: in a game the keys its player has bound, elsewhere the one or two keys that a screen
// answers to. The game says which whenever its screen or the bindings change; a host that has no
// pads ignores it.
#pragma once

#include <array>
#include <optional>

#include "pc/keyboard/pc_keys.h"
#include "pc/keyboard/player_slots.h"

enum class PadContext {
  None,    // a keyboard is needed (the boss screen, a report to read, the remapping): a pad does
           // nothing
  Name,    // a player's name is typed into the high-score table: as None for a pad, but a computer
           // player types its own
  Title,   // Start is Enter, Back is Esc
  Prompt,  // a key to go on (the greeting, the high-score table): Start is Enter
  Game,    // the player's seven keys; Back and Start together hold both Shift keys
};

// The key stroke of each of a player's slots, none where a binding stands for no stroke.
using SlotStrokes = std::array<std::optional<PcKey>, SlotsPerPlayer>;

struct PadTargets {
  PadContext Context = PadContext::None;
  std::array<SlotStrokes, PlayerCount> Players{};  // player 1, then player 2
  int NameOf = 0;                                  // Name: whose it is, 1 or 2
  bool operator==(const PadTargets&) const = default;
};
