/*
 * Runs sequences of pad events through a PadSet and checks the keys pressed, the places the pads
 * hold and the text that names them. A SetCase holds a row of Steps; the test body hands each step
 * to the PadSet call for its Kind, drains the keyboard after it and compares the collected keys at
 * the end. As the two players' bindings differ, a key also shows which player a pad plays for. Two
 * further tests check the text with its umlaut and the moment of the next repeat.
 */
#include "hosts/common/pads/pad_set.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hosts/common/pads/pad_cases.h"
#include "support/case_names.h"

namespace {

using namespace pad_cases;

enum class Kind { Come, Go, Down, Up, Stick, Screen, Repeat, FocusLost };

// One plain event as a host hands it over, at AtMs, and whether it changes the places.
struct Step {
  Kind What;
  int64_t Pad = 0;       // the instance
  std::string Who;       // Come: the pad's identity and name
  PadControl Control{};  // Down, Up
  int Value = 0;         // Stick: the position; Screen: a PadContext
  int64_t AtMs = 0;
  // Compared after every step. The kinds for which the test body takes no result must leave it
  // false.
  bool Changes = false;
};

// A new pad counts as a change even when it has to wait as a spare; pass false for an instance
// that is already there.
Step Come(int64_t pad, const std::string& who, bool changes = true) {
  return {Kind::Come, pad, who, {}, 0, 0, changes};
}
Step Go(int64_t pad, bool changes = true) {
  return {Kind::Go, pad, "", {}, 0, 0, changes};
}
// In the rows below, the one press that changes the places is a spare's Start that finds a free
// one.
Step Down(int64_t pad, PadControl control, int64_t atMs = 0, bool changes = false) {
  return {Kind::Down, pad, "", control, 0, atMs, changes};
}
Step Up(int64_t pad, PadControl control) {
  return {Kind::Up, pad, "", control, 0, 0, false};
}
Step Stick(int64_t pad, int value, int64_t atMs = 0) {
  return {Kind::Stick, pad, "", {}, value, atMs, false};
}
// The context travels as an int in Value and is cast back when the step runs.
Step Screen(PadContext context) {
  return {Kind::Screen, 0, "", {}, static_cast<int>(context), 0, false};
}
Step RepeatAt(int64_t atMs) {
  return {Kind::Repeat, 0, "", {}, 0, atMs, false};
}
Step Away() {
  return {Kind::FocusLost, 0, "", {}, 0, 0, false};
}

struct SetCase {
  std::string Name;
  std::vector<Step> Steps;  // the screen is a game until a Screen step says otherwise
  std::vector<PcKey> Keys;  // what the pads pressed, in order
  std::string Places;       // PlacesText at the end, in ASCII
  bool BothShifts = false;
};

void PrintTo(const SetCase& c, std::ostream* os) {
  *os << c.Name;
}

// These must agree with the bindings in InGame, or rows fail without any change in PadSet.
const PcKey Left1 = Char('H');
const PcKey Right1 = Char('K');
const PcKey Left2 = Extended(ScanHome);
const PcKey Enter = {KeyEnter, 0};
const PcKey Esc = {KeyEsc, 0};
using C = PadControl;

// In StickTakesMoreToGoThanToStay, 12000 presses nothing and 20000 presses right; 9000 still holds
// it, so the second 20000 adds no key; 7000 lets go, -17000 presses left and -32768 is the same
// hold. In EachPadRepeatsOnItsOwn the first repeats are due at 1500 and 1700, so RepeatAt(1550)
// adds one H. In the row where a spare presses Start twice, the first finds both places taken; the
// second, after Go(1), takes player 1's place and presses no key.
const std::vector<SetCase> SetCases = {
    {"FirstPadPlaysPlayerOne",
     {Come(1, "A"), Down(1, C::DpadLeft)},
     {Left1},
     "Spieler 1: A, Spieler 2: kein Gamepad"},
    {"SecondPadPlaysPlayerTwo",
     {Come(1, "A"), Come(2, "B"), Down(2, C::DpadLeft), Down(1, C::DpadRight)},
     {Left2, Right1},
     "Spieler 1: A, Spieler 2: B"},
    {"PadBackAgainGetsItsPlace",
     {Come(1, "A"), Come(2, "B"), Go(1), Come(3, "A"), Down(3, C::DpadLeft)},
     {Left1},
     "Spieler 1: A, Spieler 2: B"},
    {"PadBackAfterAnotherTookItsPlaceTakesTheFreeOne",
     {Come(1, "A"), Go(1), Come(2, "B"), Come(3, "A"), Down(3, C::DpadLeft)},
     {Left2},
     "Spieler 1: B, Spieler 2: A"},
    {"OnePadAnnouncedTwiceIsOnePad",
     {Come(1, "A"), Come(1, "A", false), Go(1), Go(1, false)},
     {},
     "Spieler 1: kein Gamepad, Spieler 2: kein Gamepad"},
    {"SparePressesNothingUntilItsStartTakesAFreePlace",
     {Come(1, "A"), Come(2, "B"), Come(3, "C"), Down(3, C::DpadLeft), Down(3, C::Start), Go(1),
      Up(3, C::Start), Up(3, C::DpadLeft), Down(3, C::DpadLeft), Down(3, C::Start, 0, true),
      Down(3, C::DpadRight)},
     {Right1},
     "Spieler 1: C, Spieler 2: B"},
    {"SpareWithAFreePlaceIsAskedForStart",
     {Come(1, "A"), Come(2, "B"), Come(3, "C"), Go(2)},
     {},
     "Spieler 1: A, Spieler 2: kein Gamepad, ohne Platz: C (Start druecken)"},
    {"PadsOfNoNameAreGamepads",
     {Come(1, ""), Come(2, ""), Come(3, "")},
     {},
     "Spieler 1: Gamepad, Spieler 2: Gamepad, ohne Platz: Gamepad"},
    {"GonePadPressesNothing",
     {Come(1, "A"), Go(1), Down(1, C::DpadLeft), Stick(1, -30000)},
     {},
     "Spieler 1: kein Gamepad, Spieler 2: kein Gamepad"},
    {"StickTakesMoreToGoThanToStay",
     {Come(1, "A"), Stick(1, 12000), Stick(1, 20000), Stick(1, 9000), Stick(1, 20000),
      Stick(1, 7000), Stick(1, -17000), Stick(1, -32768)},
     {Right1, Left1},
     "Spieler 1: A, Spieler 2: kein Gamepad"},
    {"HeldDirectionRepeatsAtTheKeyboardsPace",
     {Come(1, "A"), Down(1, C::DpadLeft, 1000), RepeatAt(1499), RepeatAt(1500), RepeatAt(1600)},
     {Left1, Left1, Left1},
     "Spieler 1: A, Spieler 2: kein Gamepad"},
    {"ReleasedStickRepeatsNoMore",
     {Come(1, "A"), Stick(1, -20000, 1000), Stick(1, 0, 1200), RepeatAt(3000)},
     {Left1},
     "Spieler 1: A, Spieler 2: kein Gamepad"},
    {"PulledPadRepeatsNoMore",
     {Come(1, "A"), Down(1, C::DpadLeft, 1000), Go(1), RepeatAt(3000)},
     {Left1},
     "Spieler 1: kein Gamepad, Spieler 2: kein Gamepad"},
    {"NewScreenOrLostFocusStopsTheRepeat",
     {Come(1, "A"), Come(2, "B"), Down(1, C::DpadLeft, 1000), Screen(PadContext::Title),
      Screen(PadContext::Game), Down(2, C::DpadLeft, 1000), Away(), RepeatAt(3000)},
     {Left1, Left2},
     "Spieler 1: A, Spieler 2: B"},
    {"EachPadRepeatsOnItsOwn",
     {Come(1, "A"), Come(2, "B"), Down(1, C::DpadLeft, 1000), Down(2, C::DpadLeft, 1200),
      Down(1, C::A, 1300), RepeatAt(1550)},
     {Left1, Left2, Char(' '), Left1},
     "Spieler 1: A, Spieler 2: B"},
    {"BackAndStartInAGameAreBothShifts",
     {Come(1, "A"), Down(1, C::Back), Down(1, C::Start)},
     {},
     "Spieler 1: A, Spieler 2: kein Gamepad",
     true},
    {"BackAndStartLetGoAreNoShifts",
     {Come(1, "A"), Down(1, C::Back), Down(1, C::Start), Up(1, C::Back)},
     {},
     "Spieler 1: A, Spieler 2: kein Gamepad"},
    {"SparesBackAndStartAreNoShifts",
     {Come(1, "A"), Come(2, "B"), Come(3, "C"), Down(3, C::Back), Down(3, C::Start)},
     {},
     "Spieler 1: A, Spieler 2: B, ohne Platz: C"},
    {"BackAndStartOnTheTitleAreEscAndEnter",
     {Come(1, "A"), Come(2, "B"), Screen(PadContext::Title), Down(2, C::Back), Down(1, C::Start)},
     {Esc, Enter},
     "Spieler 1: A, Spieler 2: B"},
};

class PadSetSequences : public testing::TestWithParam<SetCase> {};

TEST_P(PadSetSequences, RunTheWindowsRules) {
  PadSet pads;
  PcKeyboard keys;
  pads.SetTargets(InGame());
  std::vector<PcKey> pressed;
  for (size_t i = 0; i < GetParam().Steps.size(); ++i) {
    const Step& step = GetParam().Steps[i];
    bool changed = false;
    switch (step.What) {
      case Kind::Come:
        // Who is both identity and shown name, with an empty serial number, so a row brings a pad
        // back by giving the same letter a new instance.
        changed = pads.Connected(step.Pad, {step.Who, ""}, step.Who);
        break;
      case Kind::Go:
        changed = pads.Gone(step.Pad);
        break;
      case Kind::Down:
        changed = pads.Down(step.Pad, step.Control, step.AtMs, keys);
        break;
      case Kind::Up:
        pads.Up(step.Pad, step.Control);
        break;
      case Kind::Stick:
        changed = pads.StickX(step.Pad, step.Value, step.AtMs, keys);
        break;
      case Kind::Screen:
        pads.SetTargets(On(static_cast<PadContext>(step.Value)));
        break;
      case Kind::Repeat:
        pads.Repeat(step.AtMs, keys);
        break;
      case Kind::FocusLost:
        pads.FocusLost();
        break;
    }
    EXPECT_EQ(changed, step.Changes) << "step " << i;
    // Draining after each step keeps the keys in the order of the steps and the buffer from
    // filling over a long row.
    for (const PcKey& key : Drain(keys)) pressed.push_back(key);
  }
  // A different count ends the test here, because the loop below indexes Keys by the positions in
  // pressed.
  ASSERT_EQ(pressed.size(), GetParam().Keys.size());
  for (size_t i = 0; i < pressed.size(); ++i) {
    EXPECT_EQ(pressed[i].Character, GetParam().Keys[i].Character) << "key " << i;
    EXPECT_EQ(pressed[i].Scan, GetParam().Keys[i].Scan) << "key " << i;
  }
  EXPECT_EQ(pads.PlacesText(PadCharacters::Ascii), GetParam().Places);
  EXPECT_EQ(pads.BothShiftsHeld(), GetParam().BothShifts);
}

INSTANTIATE_TEST_SUITE_P(Events, PadSetSequences, testing::ValuesIn(SetCases), CaseName<SetCase>);

// The page shows its texts in real umlauts; the window's title keeps to ASCII.
TEST(PadSetText, ThePageGetsTheUmlaut) {
  PadSet pads;
  pads.Connected(1, {"A", ""}, "A");
  pads.Connected(2, {"B", ""}, "B");
  // Both places are taken, so this pad waits. Gone(1) then frees one, which adds the request to
  // press Start to the text.
  pads.Connected(3, {"C", ""}, "C");
  pads.Gone(1);
  // The two bytes are the UTF-8 form of the umlaut. The literal is split after them because a hex
  // escape takes in every hex digit that follows, and the c of the next part is one.
  EXPECT_EQ(pads.PlacesText(PadCharacters::Unicode),
            "Spieler 1: kein Gamepad, Spieler 2: B, ohne Platz: C (Start dr\xC3\xBC"
            "cken)");
}

// The repeat's next moment is the earliest of both pads', and none once both let go.
TEST(PadSetRepeat, NextRepeatIsTheEarliestPads) {
  PadSet pads;
  PcKeyboard keys;
  pads.SetTargets(InGame());
  pads.Connected(1, {"A", ""}, "A");
  pads.Connected(2, {"B", ""}, "B");
  EXPECT_FALSE(pads.NextRepeatMs().has_value());
  // Player 2's pad is pressed first, so the earliest moment is not that of the first pad: 1000 +
  // 500 is 1500, against 1200 + 500, which is 1700.
  pads.Down(2, PadControl::DpadRight, 1000, keys);
  pads.Down(1, PadControl::DpadLeft, 1200, keys);
  EXPECT_EQ(pads.NextRepeatMs(), 1500);
  // Letting go ends this pad's repeat alone, and pad 1's 1700 remains.
  pads.Up(2, PadControl::DpadRight);
  EXPECT_EQ(pads.NextRepeatMs(), 1700);
  pads.Up(1, PadControl::DpadLeft);
  EXPECT_FALSE(pads.NextRepeatMs().has_value());
}

}  // namespace
