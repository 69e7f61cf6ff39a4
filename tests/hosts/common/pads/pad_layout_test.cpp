#include "hosts/common/pads/pad_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "hosts/common/pads/pad_cases.h"
#include "support/case_names.h"

namespace {

using namespace pad_cases;

// In a game every control stands for one slot at most, every slot has a control, and only moving
// sideways repeats.
TEST(PadLayout, EverySlotHasAControlAndNoControlTwoSlots) {
  std::set<PadControl> controls;
  std::set<PlayerSlot> slots;
  for (const PadGameControl& entry : PadGameLayout) {
    EXPECT_TRUE(controls.insert(entry.Control).second) << static_cast<int>(entry.Control);
    slots.insert(entry.Slot);
  }
  EXPECT_EQ(slots.size(), static_cast<size_t>(SlotsPerPlayer));
}

class PadLayoutInGame : public testing::TestWithParam<GameCase> {};

// Each player's pad gives that player's binding of the slot, whatever it is bound to.
TEST_P(PadLayoutInGame, GivesTheBindingOfItsPlayersSlot) {
  PadTargets targets = InGame();
  const size_t slot = static_cast<size_t>(GetParam().Slot);
  for (int player = 1; player <= 2; ++player) {
    EXPECT_EQ(PadStroke(GetParam().Control, targets, player),
              targets.Players[static_cast<size_t>(player - 1)][slot])
        << "player " << player;
  }
  // Remapped: player 1's slot now holds what was player 2's, and player 2's a letter.
  targets.Players[0][slot] = Extended(ScanDel);
  targets.Players[1][slot] = Char('Q');
  EXPECT_EQ(PadStroke(GetParam().Control, targets, 1), Extended(ScanDel));
  EXPECT_EQ(PadStroke(GetParam().Control, targets, 2), Char('Q'));
  targets.Players[0][slot].reset();
  EXPECT_EQ(PadStroke(GetParam().Control, targets, 1), std::nullopt) << "a binding of no stroke";
}

INSTANTIATE_TEST_SUITE_P(Layout, PadLayoutInGame, testing::ValuesIn(GameCases), CaseName<GameCase>);

}  // namespace
