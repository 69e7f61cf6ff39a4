// What the pad tests share: both players' default bindings as the game gives them, the keys a
// keyboard holds, every control a pad has, and the slot each control stands for in a game.
#pragma once

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/common/pads/pad_layout.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keyboard.h"
#include "pc/keyboard/pc_keys.h"

namespace pad_cases {

constexpr PcKey Char(char c) {
  return {static_cast<uint8_t>(c), 0};
}
constexpr PcKey Extended(uint8_t scan) {
  return {ExtendedKey, scan};
}

// The default bindings of both players, as the game gives them.
inline PadTargets InGame() {
  PadTargets targets;
  targets.Context = PadContext::Game;
  targets.Players[0] = {Char('H'),  Char('J'), Char('K'), Char(' '),
                        Char('\t'), Char('1'), Char('2')};
  targets.Players[1] = {Extended(ScanHome), Extended(ScanUp), Extended(ScanPgUp), Char('\r'),
                        Char('/'),          Char('*'),        Char('-')};
  return targets;
}

inline PadTargets On(PadContext context) {
  PadTargets targets = InGame();
  targets.Context = context;
  return targets;
}

inline std::vector<PcKey> Drain(PcKeyboard& keys) {
  std::vector<PcKey> read;
  while (keys.Waiting()) {
    const uint8_t c = keys.Read();
    read.push_back(c == ExtendedKey ? PcKey{c, keys.Read()} : PcKey{c, 0});
  }
  return read;
}

inline constexpr PadControl AllControls[] = {
    PadControl::A,
    PadControl::B,
    PadControl::X,
    PadControl::Y,
    PadControl::Back,
    PadControl::Start,
    PadControl::LeftShoulder,
    PadControl::RightShoulder,
    PadControl::DpadUp,
    PadControl::DpadDown,
    PadControl::DpadLeft,
    PadControl::DpadRight,
    PadControl::StickLeft,
    PadControl::StickRight,
};
static_assert(std::size(AllControls) == PadControlCount);

struct GameCase {
  std::string Name;
  PadControl Control;
  PlayerSlot Slot;
  bool Repeats;
};

inline void PrintTo(const GameCase& c, std::ostream* os) {
  *os << c.Name;
}

// In a game: each control, the slot it stands for, and whether holding it repeats.
inline const std::vector<GameCase> GameCases = {
    {"DpadLeftMovesLeft", PadControl::DpadLeft, PlayerSlot::Left, true},
    {"StickLeftMovesLeft", PadControl::StickLeft, PlayerSlot::Left, true},
    {"DpadRightMovesRight", PadControl::DpadRight, PlayerSlot::Right, true},
    {"StickRightMovesRight", PadControl::StickRight, PlayerSlot::Right, true},
    {"DpadUpRotates", PadControl::DpadUp, PlayerSlot::Rotate, false},
    {"BRotates", PadControl::B, PlayerSlot::Rotate, false},
    {"ADrops", PadControl::A, PlayerSlot::Drop, false},
    {"LeftShoulderYinYang", PadControl::LeftShoulder, PlayerSlot::YinYang, false},
    {"RightShoulderYinYang", PadControl::RightShoulder, PlayerSlot::YinYang, false},
    {"XPreview", PadControl::X, PlayerSlot::Preview, false},
    {"YGuideLine", PadControl::Y, PlayerSlot::Guide, false},
};

}  // namespace pad_cases
