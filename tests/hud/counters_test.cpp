/*
 * Checks how a player's count of nastarovjes appears on the screen: as a column of five symbols
 * and, above fifteen, as a number as well. Each test stores a count in the player's state, has it
 * drawn and reads the result back from the video planes. Counts of one case are shown one after
 * the other on the same screen, because what an earlier count left there is part of what is
 * tested.
 */
#include "hud/counters.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/play_fixture.h"
#include "screens/graphics_text.h"

namespace {

constexpr int Empty = 0, Complete = 3, NotDrawn = -1;
constexpr int DarkGrey = 8;
constexpr int White = 15;

class Counters : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // A screen on which every slot shows something that is none of the stages.
    for (auto& plane : Video.Planes) std::fill(plane.begin(), plane.end(), 0xA5);
  }
  static void Show(int player, int count) {
    Player(player).Nastarovjes = static_cast<uint8_t>(count);
    ShowNastarovjes(player);
  }
  // The stage each of the five slots shows, bottom first; NotDrawn for none.
  static std::vector<int> Slots(int player) {
    std::vector<int> stages;
    // Player 2's images come after player 1's four, so stage 2 of player 2 is image 4 * 1 + 2 = 6.
    // Slots go up in steps of 44 from 251, which puts the fifth at 75.
    for (int slot = 0; slot < 5; ++slot) {
      int shown = NotDrawn;
      for (int stage = 0; stage < 4; ++stage)
        if (ShowsPicture(CounterImages[4 * (player - 1) + stage].data(), CounterImageWidth,
                         CounterImageHeight, player == 1 ? 0 : 72, 251 - 44 * slot))
          shown = stage;
      stages.push_back(shown);
    }
    return stages;
  }
};

// A count of 14 is 4 * 3 + 2: four complete symbols and a fifth at stage 2. In {5, 2} the third
// slot is Empty because the 5 had already reached it.
TEST_F(Counters, EveryThreeNastarovjesMakeOneSymbolBuiltUpInThreeStages) {
  const struct {
    std::vector<int> counts;  // shown one after the other
    std::vector<int> slots;
  } cases[] = {
      {{1}, {1, Empty, NotDrawn, NotDrawn, NotDrawn}},
      {{3}, {Complete, Empty, NotDrawn, NotDrawn, NotDrawn}},
      {{3, 0}, {Empty, Empty, NotDrawn, NotDrawn, NotDrawn}},
      {{5, 2}, {2, Empty, Empty, NotDrawn, NotDrawn}},
      {{12}, {Complete, Complete, Complete, Complete, Empty}},
      {{14}, {Complete, Complete, Complete, Complete, 2}},
      {{15}, {Complete, Complete, Complete, Complete, Complete}},
      {{15, 16, 17}, {Complete, Complete, Complete, Complete, Complete}},
      {{15, 16, 13}, {Complete, Complete, Complete, Complete, 1}},
  };
  for (const auto& c : cases) {
    // Fills the planes anew; otherwise slots drawn by the case before would show where NotDrawn is
    // expected.
    SetUp();
    for (int count : c.counts) Show(2, count);
    EXPECT_EQ(Slots(2), c.slots) << "last count " << c.counts.back();
    EXPECT_EQ(Slots(1), std::vector<int>(5, NotDrawn)) << "player 1's column is left alone";
  }
}

// With 22 the number is 22 - 15 = 7, and a blank after it has to wipe the 0 that "+ 10" left.
TEST_F(Counters, AboveFifteenANumberOverTheColumnCountsTheRest) {
  const struct {
    std::vector<int> counts;
    const char* text;  // at text column 2, row 4
    int foreground;
  } cases[] = {
      {{15, 16}, "+ 1 ", White},        {{15, 16, 17}, "+ 2 ", White},
      {{15, 16, 13}, "    ", DarkGrey},  // blanked; its fourth cell was a blank already
      {{28, 25}, "+ 10 ", White},       {{28, 25, 22}, "+ 7  ", White},
      {{130}, "+ 115 ", White},
  };
  for (const auto& c : cases) {
    SetUp();
    for (int count : c.counts) Show(1, count);
    EXPECT_TRUE(ShowsText(c.text, 2, 4, c.foreground, DarkGrey)) << c.counts.back();
  }
}

TEST_F(Counters, PlayerTwosNumberStandsAtColumn74) {
  Show(2, 19);
  EXPECT_TRUE(ShowsText("+ 4 ", 74, 4, White, DarkGrey));
  // Falling to 1 must cover the old "+ 4" with blanks, dark grey on dark grey.
  Show(2, 1);
  EXPECT_TRUE(ShowsText("   ", 74, 4, DarkGrey, DarkGrey));
}

}  // namespace
