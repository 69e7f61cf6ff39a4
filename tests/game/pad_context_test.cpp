/*
 * Checks the step from stored key binding strings to the strokes the game pads send. One suite
 * feeds single bindings to BindingStroke; the fixture tests then change the shared KeyBindings,
 * switch the pad context and read what reached the fake host, both directly and through a whole
 * game.
 */
#include "game/pad_context.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/game_loop.h"
#include "game/key_bindings.h"
#include "game/play_fixture.h"
#include "support/case_names.h"

namespace {

struct StrokeCase {
  std::string Name;
  KeyCode Binding;
  std::optional<PcKey> Stroke;
};

void PrintTo(const StrokeCase& c, std::ostream* os) {
  *os << c.Name << " " << Quoted(c.Binding);
}

class BindingStrokes : public testing::TestWithParam<StrokeCase> {};

TEST_P(BindingStrokes, AreTheKeyThePcGaveForTheBinding) {
  EXPECT_EQ(BindingStroke(GetParam().Binding), GetParam().Stroke);
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, BindingStrokes,
    testing::Values(
        StrokeCase{"Letter", "H", PcKey{'H', 0}}, StrokeCase{"Space", " ", PcKey{' ', 0}},
        StrokeCase{"Enter", "\r", PcKey{13, 0}}, StrokeCase{"Umlaut", "\x84", PcKey{0x84, 0}},
        StrokeCase{"CursorUp", std::string({'\0', 72}), PcKey{0, 72}},
        StrokeCase{"CtrlTwo", std::string({'\0', 3}), PcKey{0, 3}},
        // What no key press can bind: nothing for the pad to give.
        StrokeCase{"Empty", "", std::nullopt}, StrokeCase{"TwoSpaces", "  ", std::nullopt},
        StrokeCase{"LoneZero", std::string(1, '\0'), std::nullopt}),
    CaseName<StrokeCase>);

class PadContextTest : public PlayTest {};

TEST_F(PadContextTest, GivesEachPlayersSevenBindingsAsTheyAreNow) {
  KeyBindings[0] = "Q";
  KeyBindings[10] = std::string({'\0', 81});  // player 2 drops with PgDn
  KeyBindings[14] = "L";                      // the sound key is no player's
  // The bindings change before this call, so the strokes compared below are those in force when
  // the context is set.
  SetPadContext(PadContext::Title);
  const PadTargets& pads = host().Pads;
  EXPECT_EQ(pads.Context, PadContext::Title);
  const SlotStrokes player1 = {PcKey{'Q', 0}, PcKey{'J', 0}, PcKey{'K', 0}, PcKey{' ', 0},
                               PcKey{9, 0},   PcKey{'1', 0}, PcKey{'2', 0}};
  // Player 2 owns entries 7 to 13, so entry 10 turns up in fourth place here as PcKey{0, 81}.
  // Entry 14 turns up for neither player.
  const SlotStrokes player2 = {PcKey{0, 71},  PcKey{0, 72},  PcKey{0, 73}, PcKey{0, 81},
                               PcKey{'/', 0}, PcKey{'*', 0}, PcKey{'-', 0}};
  EXPECT_EQ(pads.Players[0], player1);
  EXPECT_EQ(pads.Players[1], player2);
}

TEST_F(PadContextTest, AGameTakesItsKeysWithThePadsInTheGame) {
  // Starts in the other context, so the Game entries recorded below have to come from RunGame
  // itself.
  host().Pads.Context = PadContext::Title;
  host().Type("hk");
  host().Extended(68);  // F10
  RunGame();
  EXPECT_EQ(host().ReadContexts, std::vector<PadContext>(4, PadContext::Game));
}

}  // namespace
