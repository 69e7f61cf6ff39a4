/*
 * Tests how PadInput turns pressing, holding and releasing a pad's controls into strokes in a
 * PcKeyboard. Time is passed in as plain milliseconds, so no test waits: Press queues the first
 * stroke, Repeat with a later time queues what is due, and Drain takes the strokes out for
 * comparison. Two parameterized suites go through the controls of a game and through the screens;
 * single tests cover a repeat taken over, a stopped repeat and a full buffer.
 */
#include "hosts/common/pads/pad_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hosts/common/pads/pad_cases.h"
#include "support/case_names.h"

namespace {

using namespace pad_cases;

class PadInputInGame : public testing::TestWithParam<GameCase> {};

// Held for two seconds: the directions repeat at the keyboard's pace, everything else once.
TEST_P(PadInputInGame, OnlyMovingRepeatsWhileHeld) {
  PcKeyboard keys;
  PadInput pad;
  const PadTargets targets = InGame();
  // Player 2's moving keys are extended ones; Drain joins their two bytes, so each still counts as
  // one stroke.
  pad.Press(GetParam().Control, targets, 2, 1000, keys);
  int strokes = static_cast<int>(Drain(keys).size());
  // Steps of 10 ms are much shorter than the repeat's interval of about 92 ms. A direction first
  // repeats at 1500, which leaves 1500 ms: 1500 * 109 / 10000 is 16 in whole numbers, so 18
  // strokes in all.
  for (int64_t ms = 1000; ms <= 3000; ms += 10) {
    pad.Repeat(ms, keys);
    strokes += static_cast<int>(Drain(keys).size());
  }
  // The first press, the repeat at 500 ms and one every 10000 / 109 ms after it.
  EXPECT_EQ(strokes, GetParam().Repeats ? 1 + 1 + 1500 * 109 / 10000 : 1);
  EXPECT_EQ(PadRepeats(GetParam().Control, PadContext::Game), GetParam().Repeats);
  pad.Release(GetParam().Control);
  pad.Repeat(9000, keys);
  EXPECT_TRUE(Drain(keys).empty()) << "released";
}

INSTANTIATE_TEST_SUITE_P(Layout, PadInputInGame, testing::ValuesIn(GameCases), CaseName<GameCase>);

struct ContextCase {
  std::string Name;
  PadContext Context;
  // What each control gives; a control not named gives nothing.
  std::vector<std::pair<PadControl, PcKey>> Gives;
  bool BothShifts;  // Back and Start held together
};

void PrintTo(const ContextCase& c, std::ostream* os) {
  *os << c.Name;
}

class PadContexts : public testing::TestWithParam<ContextCase> {};

TEST_P(PadContexts, EachControlGivesTheScreensKeyOrNothing) {
  const PadTargets targets = On(GetParam().Context);
  for (const PadControl control : AllControls) {
    std::optional<PcKey> expected;
    bool repeats = false;
    for (const auto& [named, key] : GetParam().Gives)
      if (named == control) expected = key;
    // The game's row names no keys: the expected ones come from PadGameLayout and player 1's
    // bindings, and a control without an entry there must give nothing.
    if (GetParam().Context == PadContext::Game) {
      for (const PadGameControl& entry : PadGameLayout) {
        if (entry.Control != control) continue;
        expected = targets.Players[0][static_cast<size_t>(entry.Slot)];
        repeats = entry.Slot == PlayerSlot::Left || entry.Slot == PlayerSlot::Right;
      }
    }
    // New for each control, so nothing held or repeating carries over to the next.
    PcKeyboard keys;
    PadInput pad;
    pad.Press(control, targets, 1, 0, keys);
    const std::vector<PcKey> given = Drain(keys);
    if (expected) {
      EXPECT_EQ(given, std::vector<PcKey>{*expected}) << static_cast<int>(control);
    } else {
      EXPECT_TRUE(given.empty()) << static_cast<int>(control);
    }
    // Pressed at 0, a direction is well past its 500 ms delay; whether anything repeats is
    // checked, not how often.
    pad.Repeat(5000, keys);
    EXPECT_EQ(!Drain(keys).empty(), repeats) << static_cast<int>(control);
  }
  PcKeyboard keys;
  PadInput pad;
  pad.Press(PadControl::Back, targets, 1, 0, keys);
  EXPECT_FALSE(pad.BothShifts(targets.Context)) << "Back alone";
  pad.Press(PadControl::Start, targets, 1, 0, keys);
  EXPECT_EQ(pad.BothShifts(targets.Context), GetParam().BothShifts);
  pad.Release(PadControl::Back);
  EXPECT_FALSE(pad.BothShifts(targets.Context)) << "Start alone";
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
        ContextCase{"NameGivesNothing", PadContext::Name, {}, false},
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
  pad.Repeat(500, keys);
  // H from the press, J from B, and H again from the repeat due at 500, which B did not put off.
  EXPECT_EQ(Drain(keys), (std::vector<PcKey>{Char('H'), Char('J'), Char('H')}));
  // The other direction takes the repeat over, as the last key pressed does on the keyboard.
  pad.Press(PadControl::StickRight, targets, 1, 600, keys);
  // StickRight, pressed at 600, first repeats at 1100. Until then there is just the K of its
  // press, and no H although DpadLeft was not released.
  pad.Repeat(1099, keys);
  EXPECT_EQ(Drain(keys), (std::vector<PcKey>{Char('K')}));
  pad.Repeat(1100, keys);
  EXPECT_EQ(Drain(keys), (std::vector<PcKey>{Char('K')}));
  ASSERT_TRUE(pad.NextRepeatMs().has_value());
  // 1100 plus 10000 / 109 ms is 1191.7, with the fraction dropped.
  EXPECT_EQ(*pad.NextRepeatMs(), 1191);
}

TEST(PadInput, ARepeatStopsForANewScreenButTheControlStaysHeld) {
  PcKeyboard keys;
  PadInput pad;
  pad.Press(PadControl::DpadRight, InGame(), 2, 0, keys);
  Drain(keys);
  // Ends the repeat without a release, so the Press further down still belongs to the same hold.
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
  for (size_t i = 0; i < PcKeyboard::Capacity; ++i) keys.Press(Char('x'));
  PadInput pad;
  // The space for Drop finds no room, and no earlier stroke may be pushed out for it.
  pad.Press(PadControl::A, InGame(), 1, 0, keys);
  EXPECT_EQ(Drain(keys), std::vector<PcKey>(PcKeyboard::Capacity, Char('x')));
}

}  // namespace
