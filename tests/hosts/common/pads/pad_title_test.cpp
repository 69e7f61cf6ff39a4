/*
 * Runs PadPlacesText over the pads of the two players and the spares, and compares the whole
 * German line it returns. The cases cover taken and free places, a pad without a name, and spares
 * with and without a place to take.
 */
#include "hosts/common/pads/pad_title.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace {

struct TitleCase {
  std::string Name;
  // An empty optional is a free place and reads "kein Gamepad"; an empty string is a pad that
  // gives no name and reads "Gamepad".
  std::array<std::optional<std::string>, PlayerCount> Players;
  std::vector<std::string> Spares;
  std::string Text;
  PadCharacters Characters = PadCharacters::Ascii;  // the window's title; the page shows umlauts
};

void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.Name;
}

class PadTitle : public testing::TestWithParam<TitleCase> {};

TEST_P(PadTitle, NamesEachPlayersPadInGerman) {
  EXPECT_EQ(PadPlacesText(GetParam().Players, GetParam().Spares, GetParam().Characters),
            GetParam().Text);
}

// The last case splits its text after \xBC because a hex escape takes in every hex digit that
// follows, and the c of "cken" is one. The first cases leave Characters out and so get Ascii.
INSTANTIATE_TEST_SUITE_P(
    Places, PadTitle,
    testing::Values(
        TitleCase{"BothPlayers",
                  {"Xbox 360 Controller", "PS4 Controller"},
                  {},
                  "Spieler 1: Xbox 360 Controller, Spieler 2: PS4 Controller"},
        TitleCase{"OnePadOnly",
                  {"Xbox 360 Controller", std::nullopt},
                  {},
                  "Spieler 1: Xbox 360 Controller, Spieler 2: kein Gamepad"},
        TitleCase{"PlayerOnesPadPulledOut",
                  {std::nullopt, "PS4 Controller"},
                  {},
                  "Spieler 1: kein Gamepad, Spieler 2: PS4 Controller"},
        TitleCase{"APadWithoutAName",
                  {"", std::nullopt},
                  {},
                  "Spieler 1: Gamepad, Spieler 2: kein Gamepad"},
        TitleCase{"ASpareWhileBothAreTaken",
                  {"A", "B"},
                  {"C"},
                  "Spieler 1: A, Spieler 2: B, ohne Platz: C"},
        // With a place free, the spares are told how to take it.
        TitleCase{"SparesWithAPlaceFree",
                  {"A", std::nullopt},
                  {"C", "D"},
                  "Spieler 1: A, Spieler 2: kein Gamepad, ohne Platz: C, D (Start druecken)"},
        TitleCase{"SparesWithAPlaceFreeOnThePage",
                  {std::nullopt, "B"},
                  {"C"},
                  "Spieler 1: kein Gamepad, Spieler 2: B, ohne Platz: C (Start dr\xC3\xBC"
                  "cken)",
                  PadCharacters::Unicode}),
    CaseName<TitleCase>);

}  // namespace
