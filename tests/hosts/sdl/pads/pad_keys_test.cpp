/*
 * Checks how pad controls turn into PC key strokes and when a held one repeats. The targets carry
 * a screen context and both players' bindings; a press looks up its stroke there and puts it into
 * a PcKeyboard, which the tests empty byte by byte and compare. Time is passed in as milliseconds,
 * so repeats are tested without waiting. Parameterised tables cover the game's slots, the other
 * screens and the stick's thresholds, while single tests follow sequences of presses, releases and
 * repeats.
 */
#include "hosts/sdl/pads/pad_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace {

// The scan code is 0 because Drain fills in 0 for plain keys too; with another value the two would
// not compare equal.
constexpr PcKey Char(char c) {
  return {static_cast<uint8_t>(c), 0};
}
constexpr PcKey Extended(uint8_t scan) {
  return {ExtendedKey, scan};
}

// The default bindings of both players, as the game gives them.
PadTargets InGame() {
  PadTargets targets;
  targets.context = PadContext::Game;
  // Entries are indexed by PadSlot, so their order matters: H is Left, J is Rotate and K is Right,
  // as the repeat test below reads them.
  targets.players[0] = {Char('H'),  Char('J'), Char('K'), Char(' '),
                        Char('\t'), Char('1'), Char('2')};
  targets.players[1] = {Extended(ScanHome), Extended(ScanUp), Extended(ScanPgUp), Char('\r'),
                        Char('/'),          Char('*'),        Char('-')};
  return targets;
}

// The bindings stay filled in outside a game as well, so a screen that used them by mistake would
// give a stroke where none is expected.
PadTargets On(PadContext context) {
  PadTargets targets = InGame();
  targets.context = context;
  return targets;
}

// Empties the buffer and joins its bytes back into keys. An ExtendedKey byte announces a scan
// code, which the second Read takes; an extended key followed by a letter is three bytes but two
// keys.
std::vector<PcKey> Drain(PcKeyboard& keys) {
  std::vector<PcKey> read;
  while (keys.Waiting()) {
    const uint8_t c = keys.Read();
    read.push_back(c == ExtendedKey ? PcKey{c, keys.Read()} : PcKey{c, 0});
  }
  return read;
}

constexpr PadControl AllControls[] = {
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
// A control added to the enum but not to this list stops the build instead of going untested in
// the loop over all controls.
static_assert(std::size(AllControls) == PadControlCount);

// In a game every control stands for one slot at most, every slot has a control, and only moving
// sideways repeats.
TEST(PadLayout, EverySlotHasAControlAndNoControlTwoSlots) {
  std::set<PadControl> controls;
  std::set<PadSlot> slots;
  for (const PadGameControl& entry : PadGameLayout) {
    // The insert reports false for a control already seen. Slots may come up twice, as Left does
    // for the D-pad and the stick, so only the number of different ones is checked.
    EXPECT_TRUE(controls.insert(entry.control).second) << static_cast<int>(entry.control);
    slots.insert(entry.slot);
  }
  EXPECT_EQ(slots.size(), static_cast<size_t>(PadSlotCount));
}

struct GameCase {
  std::string name;
  PadControl control;
  PadSlot slot;
  bool repeats;
};

void PrintTo(const GameCase& c, std::ostream* os) {
  *os << c.name;
}

class PadInGame : public testing::TestWithParam<GameCase> {};

// Each player's pad gives that player's binding of the slot, whatever it is bound to.
TEST_P(PadInGame, GivesTheBindingOfItsPlayersSlot) {
  PadTargets targets = InGame();
  const size_t slot = static_cast<size_t>(GetParam().slot);
  // Players count from 1, the bindings from 0.
  for (int player = 1; player <= 2; ++player) {
    EXPECT_EQ(PadStroke(GetParam().control, targets, player),
              targets.players[static_cast<size_t>(player - 1)][slot])
        << "player " << player;
  }
  // Remapped: player 1's slot now holds what was player 2's, and player 2's a letter.
  targets.players[0][slot] = Extended(ScanDel);
  targets.players[1][slot] = Char('Q');
  EXPECT_EQ(PadStroke(GetParam().control, targets, 1), Extended(ScanDel));
  EXPECT_EQ(PadStroke(GetParam().control, targets, 2), Char('Q'));
  // A binding is optional; once emptied, the control must give nothing rather than fall back to a
  // default.
  targets.players[0][slot].reset();
  EXPECT_EQ(PadStroke(GetParam().control, targets, 1), std::nullopt) << "a binding of no stroke";
}

// Held for two seconds: the directions repeat at the keyboard's pace, everything else once.
TEST_P(PadInGame, OnlyMovingRepeatsWhileHeld) {
  PcKeyboard keys;
  PadInput pad;
  const PadTargets targets = InGame();
  pad.Press(GetParam().control, targets, 2, 1000, keys);
  int strokes = static_cast<int>(Drain(keys).size());
  // Steps of 10 ms are finer than the repeat interval of about 92 ms. Pressed at 1000, a direction
  // first repeats at 1500, and sixteen more repeats fit in by 3000, the last near 2968: 18 strokes
  // with the press.
  for (int64_t ms = 1000; ms <= 3000; ms += 10) {
    pad.Repeat(ms, keys);
    strokes += static_cast<int>(Drain(keys).size());
  }
  // The first press, the repeat at 500 ms and one every 10000 / 109 ms after it.
  EXPECT_EQ(strokes, GetParam().repeats ? 1 + 1 + 1500 * 109 / 10000 : 1);
  EXPECT_EQ(PadRepeats(GetParam().control, PadContext::Game), GetParam().repeats);
  pad.Release(GetParam().control);
  // By 9000 a repeat still running would long be due, so an empty buffer shows that the release
  // ended it.
  pad.Repeat(9000, keys);
  EXPECT_TRUE(Drain(keys).empty()) << "released";
}

INSTANTIATE_TEST_SUITE_P(
    Layout, PadInGame,
    testing::Values(
        GameCase{"DpadLeftMovesLeft", PadControl::DpadLeft, PadSlot::Left, true},
        GameCase{"StickLeftMovesLeft", PadControl::StickLeft, PadSlot::Left, true},
        GameCase{"DpadRightMovesRight", PadControl::DpadRight, PadSlot::Right, true},
        GameCase{"StickRightMovesRight", PadControl::StickRight, PadSlot::Right, true},
        GameCase{"DpadUpRotates", PadControl::DpadUp, PadSlot::Rotate, false},
        GameCase{"BRotates", PadControl::B, PadSlot::Rotate, false},
        GameCase{"ADrops", PadControl::A, PadSlot::Drop, false},
        GameCase{"LeftShoulderYinYang", PadControl::LeftShoulder, PadSlot::YinYang, false},
        GameCase{"RightShoulderYinYang", PadControl::RightShoulder, PadSlot::YinYang, false},
        GameCase{"XPreview", PadControl::X, PadSlot::Preview, false},
        GameCase{"YGuideLine", PadControl::Y, PadSlot::Guide, false}),
    CaseName<GameCase>);

struct ContextCase {
  std::string name;
  PadContext context;
  // What each control gives; a control not named gives nothing.
  std::vector<std::pair<PadControl, PcKey>> gives;
  bool bothShifts;  // Back and Start held together
};

void PrintTo(const ContextCase& c, std::ostream* os) {
  *os << c.name;
}

class PadContexts : public testing::TestWithParam<ContextCase> {};

TEST_P(PadContexts, EachControlGivesTheScreensKeyOrNothing) {
  const PadTargets targets = On(GetParam().context);
  for (const PadControl control : AllControls) {
    std::optional<PcKey> expected;
    bool repeats = false;
    for (const auto& [named, key] : GetParam().gives)
      if (named == control) expected = key;
    // The game's row names no keys: what to expect comes from the layout and player 1's bindings.
    // Back and Start are not in the layout, so they are expected to give nothing.
    if (GetParam().context == PadContext::Game) {
      for (const PadGameControl& entry : PadGameLayout) {
        if (entry.control != control) continue;
        expected = targets.players[0][static_cast<size_t>(entry.slot)];
        repeats = entry.slot == PadSlot::Left || entry.slot == PadSlot::Right;
      }
    }
    // Each control gets a fresh buffer and pad, so nothing held or repeating carries over from the
    // one before.
    PcKeyboard keys;
    PadInput pad;
    pad.Press(control, targets, 1, 0, keys);
    const std::vector<PcKey> given = Drain(keys);
    if (expected) {
      EXPECT_EQ(given, std::vector<PcKey>{*expected}) << static_cast<int>(control);
    } else {
      EXPECT_TRUE(given.empty()) << static_cast<int>(control);
    }
    pad.Repeat(5000, keys);
    EXPECT_EQ(!Drain(keys).empty(), repeats) << static_cast<int>(control);
  }
  PcKeyboard keys;
  PadInput pad;
  pad.Press(PadControl::Back, targets, 1, 0, keys);
  EXPECT_FALSE(pad.BothShifts(targets.context)) << "Back alone";
  pad.Press(PadControl::Start, targets, 1, 0, keys);
  EXPECT_EQ(pad.BothShifts(targets.context), GetParam().bothShifts);
  pad.Release(PadControl::Back);
  EXPECT_FALSE(pad.BothShifts(targets.context)) << "Start alone";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PadContexts,
    testing::Values(
        ContextCase{"TitleStartIsEnterBackIsEsc",
                    PadContext::Title,
                    {{PadControl::Start, Char('\r')}, {PadControl::Back, Char('\x1b')}},
                    false},
        ContextCase{
            "PromptStartIsEnter", PadContext::Prompt, {{PadControl::Start, Char('\r')}}, false},
        ContextCase{"NoneGivesNothing", PadContext::None, {}, false},
        // Start and Back give nothing in a game: together they are the boss key.
        ContextCase{"GameGivesTheSlotsAndBackWithStartIsBothShifts", PadContext::Game, {}, true}),
    CaseName<ContextCase>);

TEST(PadInput, AHeldDirectionRepeatsOnWhileOtherButtonsArePressed) {
  PcKeyboard keys;
  PadInput pad;
  const PadTargets targets = InGame();
  pad.Press(PadControl::DpadLeft, targets, 1, 0, keys);
  pad.Press(PadControl::B, targets, 1, 200, keys);
  pad.Release(PadControl::B);
  // The repeat is due 500 ms after the direction's own press at 0. Had B at 200 restarted or
  // stopped it, the second H would be missing.
  pad.Repeat(500, keys);
  EXPECT_EQ(Drain(keys), (std::vector<PcKey>{Char('H'), Char('J'), Char('H')}));
  // The other direction takes the repeat over, as the last key pressed does on the keyboard.
  pad.Press(PadControl::StickRight, targets, 1, 600, keys);
  // The stick was pressed at 600, so its first repeat is due at 1100. One millisecond earlier only
  // its press may show, and no H from the D-pad, which is still held.
  pad.Repeat(1099, keys);
  EXPECT_EQ(Drain(keys), (std::vector<PcKey>{Char('K')}));
  pad.Repeat(1100, keys);
  EXPECT_EQ(Drain(keys), (std::vector<PcKey>{Char('K')}));
  ASSERT_TRUE(pad.NextRepeatMs().has_value());
  // The next repeat follows 10000 / 109 = 91.7 ms after 1100, cut to whole milliseconds.
  EXPECT_EQ(*pad.NextRepeatMs(), 1191);
}

TEST(PadInput, ARepeatStopsForANewScreenButTheControlStaysHeld) {
  PcKeyboard keys;
  PadInput pad;
  pad.Press(PadControl::DpadRight, InGame(), 2, 0, keys);
  Drain(keys);
  // Only the repeat ends here. The pad must still know the control as held, or the press at 5000
  // would count as a new one and act on the new screen.
  pad.StopRepeat();
  pad.Repeat(5000, keys);
  EXPECT_TRUE(Drain(keys).empty());
  EXPECT_FALSE(pad.NextRepeatMs().has_value());
  EXPECT_TRUE(pad.Held(PadControl::DpadRight));
  pad.Press(PadControl::DpadRight, InGame(), 2, 5000, keys);
  EXPECT_TRUE(Drain(keys).empty()) << "still held: no second press";
}

TEST(PadInput, AStrokeFindingTheBufferFullIsLostLikeAKey) {
  PcKeyboard keys;
  for (size_t i = 0; i < KeyBuffer::Capacity; ++i) keys.Press(Char('x'));
  PadInput pad;
  pad.Press(PadControl::A, InGame(), 1, 0, keys);
  // Exactly the old keys come back, so the pad's stroke neither pushed one out nor waited for
  // room.
  EXPECT_EQ(Drain(keys), std::vector<PcKey>(KeyBuffer::Capacity, Char('x')));
}

// The held value is the direction the stick had before, -1 for left, 0 for rest and 1 for right;
// the result uses the same numbers.
struct StickCase {
  std::string name;
  int held;
  int value;
  int direction;
};

void PrintTo(const StickCase& c, std::ostream* os) {
  *os << c.name;
}

class PadStick : public testing::TestWithParam<StickCase> {};

// The two thresholds keep a stick near one of them from flickering: from rest it takes 16384 to
// point, but once pointing it holds down to 8192. So -16383 still rests when nothing was held,
// while -8192 stays left when left was. Thrown across to 20000, it changes sides without resting
// first.
TEST_P(PadStick, PointsBeyondHalfWayAndRestsWithinAQuarter) {
  EXPECT_EQ(StickDirection(GetParam().held, GetParam().value), GetParam().direction);
}

INSTANTIATE_TEST_SUITE_P(Positions, PadStick,
                         testing::Values(StickCase{"CentreRests", 0, 0, 0},
                                         StickCase{"NearHalfLeftStillRests", 0, -16383, 0},
                                         StickCase{"HalfLeftPoints", 0, -16384, -1},
                                         StickCase{"FullRightPoints", 0, 32767, 1},
                                         StickCase{"LeftStaysLeftAboveAQuarter", -1, -8192, -1},
                                         StickCase{"LeftRestsWithinAQuarter", -1, -8191, 0},
                                         StickCase{"RightStaysRightAboveAQuarter", 1, 8192, 1},
                                         StickCase{"RightRestsWithinAQuarter", 1, 8191, 0},
                                         StickCase{"LeftThrownRightPointsRight", -1, 20000, 1},
                                         StickCase{"FullLeftPoints", 0, -32768, -1}),
                         CaseName<StickCase>);

}  // namespace
