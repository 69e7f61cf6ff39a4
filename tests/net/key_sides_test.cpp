// Which side's keys act where: in a game each side's keys only for its own player and the keys
// nobody binds from either side; in the name entry only the side whose name it is; elsewhere both.
#include "net/key_sides.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace {

constexpr PcKey Char(char c) {
  return PcKey{static_cast<uint8_t>(c), 0};
}
constexpr PcKey Scan(uint8_t scan) {
  return PcKey{ExtendedKey, scan};
}

// Player 1 on letters, player 2 on the cursor block; both bound X to a slot. The game keeps a
// letter's binding in upper case and takes the letter in either case.
PadTargets Targets(PadContext context, int nameOf = 0) {
  PadTargets t;
  t.Context = context;
  t.NameOf = nameOf;
  t.Players[0] = {Char('A'), Char('W'), Char('D'), Char('S'), Char('X'), Char('Q'), std::nullopt};
  t.Players[1] = {Scan(ScanLeft), Scan(ScanUp),  Scan(ScanRight), Scan(ScanDown),
                  Char('X'),      Scan(ScanDel), Char('0')};
  return t;
}

struct SideCase {
  std::string Name;
  PadTargets Targets;
  PcKey Stroke;
  bool OwnerActs;
  bool GuestActs;
};

void PrintTo(const SideCase& c, std::ostream* os) {
  *os << c.Name;
}

class KeySidesTest : public ::testing::TestWithParam<SideCase> {};

TEST_P(KeySidesTest, ActsForTheSidesItBelongsTo) {
  const SideCase& c = GetParam();
  EXPECT_EQ(KeyActs(c.Targets, MatchSide::Owner, c.Stroke), c.OwnerActs);
  EXPECT_EQ(KeyActs(c.Targets, MatchSide::Guest, c.Stroke), c.GuestActs);
}

const PadTargets Game = Targets(PadContext::Game);

INSTANTIATE_TEST_SUITE_P(
    Contexts, KeySidesTest,
    ::testing::Values(
        SideCase{"GamePlayerOnesKey", Game, Char('a'), true, false},
        SideCase{"GamePlayerOnesLastBoundSlot", Game, Char('q'), true, false},
        SideCase{"GamePlayerTwosExtendedKey", Game, Scan(ScanLeft), false, true},
        SideCase{"GamePlayerTwosCharacterKey", Game, Char('0'), false, true},
        SideCase{"GameUpperCaseOfABoundLetter", Game, Char('A'), true, false},
        SideCase{"GameKeyBoundByBoth", Game, Char('x'), false, false},
        SideCase{"GameExit", Game, Char(static_cast<char>(KeyEsc)), true, true},
        SideCase{"GameFunctionKey", Game, Scan(ScanF1), true, true},
        SideCase{"GameUnboundLetter", Game, Char('m'), true, true},
        SideCase{"NameOfPlayerOne", Targets(PadContext::Name, 1), Char('a'), true, false},
        SideCase{"NameOfPlayerOneAKeyOfTwos", Targets(PadContext::Name, 1), Scan(ScanLeft), true,
                 false},
        SideCase{"NameOfPlayerTwo", Targets(PadContext::Name, 2), Char('a'), false, true},
        SideCase{"NameOfPlayerTwoEnter", Targets(PadContext::Name, 2),
                 Char(static_cast<char>(KeyEnter)), false, true},
        SideCase{"TitleBoundKey", Targets(PadContext::Title), Char('a'), true, true},
        SideCase{"TitleOthersBoundKey", Targets(PadContext::Title), Scan(ScanLeft), true, true},
        SideCase{"PromptBoundKey", Targets(PadContext::Prompt), Char('x'), true, true},
        SideCase{"NoneBoundKey", Targets(PadContext::None), Scan(ScanUp), true, true},
        SideCase{"NoneEnter", Targets(PadContext::None), Char(static_cast<char>(KeyEnter)), true,
                 true}),
    CaseName<SideCase>);

}  // namespace
