/*
 * Checks how a key press steps through the palette sets and what that does to the palette and
 * colour registers, with and without a VGA. The fixture starts a new game in graphics mode, and
 * each NextPalette call then moves on from PaletteIndex. That index is separate from the
 * registers: a mode switch resets the registers but leaves the index. The last tests check the
 * tables themselves, by the colours they show and not just by their values.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/players.h"
#include "graphics/palettes.h"
#include "pc/video/video.h"
#include "shell/detect_vga.h"
#include "support/fake_host.h"

namespace {

using Registers = std::array<std::array<uint8_t, 3>, 64>;

// Colour registers that differ from the standard ones and from each other, to see what moves.
Registers Marked() {
  // Each channel stays within the 6 bits of a colour register: register 10 becomes {10, 53, 5}.
  Registers r{};
  for (int n = 0; n < 64; ++n)
    r[n] = {static_cast<uint8_t>(n), static_cast<uint8_t>(63 - n), static_cast<uint8_t>(n / 2)};
  return r;
}

class Palettes : public testing::Test {
 protected:
  void SetUp() override {
    // The VGA flag is global, so it is kept here and put back in TearDown; otherwise a test that
    // turns it off would affect later ones.
    savedVga = VgaPresent;
    NewGame();
    SetVideoMode(GraphicsMode);
    // Emptied so that values saved by an earlier test can't satisfy a check here.
    ColourRegisterSave.fill(0);
  }
  void TearDown() override {
    VgaPresent = savedVga;
    // Set before the mode switch, so that text mode is entered with a VGA again whatever the test
    // chose.
    Video.VgaPresent = true;
    SetVideoMode(TextMode);
  }
  // The program's flag and the video model's flag are separate variables and must agree, or the
  // palette code and the hardware it drives would differ.
  static void UseVga(bool vga) {
    VgaPresent = vga;
    Video.VgaPresent = vga;
  }
  static std::array<uint8_t, 3> Register(int n) { return Video.ColourRegisters[n]; }
  FakeHostScope host;
  bool savedVga = true;
};

TEST_F(Palettes, WithoutVgaTheKeyAlternatesBetweenTwoSetsAndLeavesColourRegistersAlone) {
  UseVga(false);
  Video.ColourRegisters = Marked();
  for (int press = 1; press <= 5; ++press) {
    NextPalette();
    // Starting from set 0, the presses give 1, 0, 1, 0, 1; set 2 is not reached without a VGA.
    const int expected = press % 2;
    EXPECT_EQ(PaletteIndex, expected) << "press " << press;
    EXPECT_EQ(Video.PaletteRegisters, PaletteSets[expected]) << "press " << press;
    EXPECT_EQ(Video.ColourRegisters, Marked()) << "press " << press;
  }
}

TEST_F(Palettes, WithVgaThreePressesGoThroughSetOneAndTheGreysBackToTheStandardColours) {
  UseVga(true);
  const Registers standard = Video.ColourRegisters;
  NextPalette();
  EXPECT_EQ(PaletteIndex, 1);
  EXPECT_EQ(Video.PaletteRegisters, PaletteSets[1]);
  EXPECT_EQ(Video.ColourRegisters, standard);
  NextPalette();
  EXPECT_EQ(PaletteIndex, 2);
  EXPECT_EQ(Video.PaletteRegisters, PaletteSets[2]);
  // Set 2 points index k at register k, so the ramp needs only the first 16 registers and the
  // other 48 keep their values.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(Register(k), GreyRamp[k]) << "register " << k;
  for (int k = 16; k < 64; ++k) EXPECT_EQ(Register(k), standard[k]) << "register " << k;
  NextPalette();
  EXPECT_EQ(PaletteIndex, 0);
  EXPECT_EQ(Video.PaletteRegisters, PaletteSets[0]);
  EXPECT_EQ(Video.ColourRegisters, standard);
}

// The greys save the colour registers as they stand when set 2 is in force, before the ramp
// goes in, and put them back on the way out.
TEST_F(Palettes, TheGreysSaveTheRegistersTheyReplaceAndGiveThemBack) {
  UseVga(true);
  NextPalette();
  // Changed between the two presses, so the test fails if the save is taken any earlier than the
  // step into set 2.
  Video.ColourRegisters = Marked();
  NextPalette();
  for (int k = 0; k < 16; ++k)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(ColourRegisterSave[k * 3 + c], Marked()[k][c]) << "register " << k;
  NextPalette();
  EXPECT_EQ(Video.ColourRegisters, Marked());
}

TEST_F(Palettes, AModeSwitchShowsTheStandardColoursAndTheNextPressGoesOnFromTheIndex) {
  UseVga(true);
  const Registers standard = Video.ColourRegisters;
  NextPalette();
  NextPalette();
  ASSERT_EQ(PaletteIndex, 2);
  // The boss screen goes to text and back without clearing video memory.
  SetVideoMode(TextMode | KeepMemoryBit);
  SetVideoMode(GraphicsMode | KeepMemoryBit);
  EXPECT_EQ(Video.PaletteRegisters, PaletteSets[0]);
  EXPECT_EQ(Video.ColourRegisters, standard);
  // The index still says 2 although the standard colours are showing, so the next press goes to 0
  // and not to 1.
  EXPECT_EQ(PaletteIndex, 2);
  NextPalette();
  EXPECT_EQ(PaletteIndex, 0);
  EXPECT_EQ(Video.ColourRegisters, standard);

  // From set 1 after a switch, the next press goes to the greys with a VGA and to set 0
  // without.
  NextPalette();
  SetVideoMode(GraphicsMode | KeepMemoryBit);
  NextPalette();
  EXPECT_EQ(PaletteIndex, 2);
  UseVga(false);
  SetVideoMode(GraphicsMode);
  // Set by hand, because the index was left at 2, which the two-set cycle doesn't use.
  PaletteIndex = 1;
  NextPalette();
  EXPECT_EQ(PaletteIndex, 0);
}

TEST_F(Palettes, ANewGameStartsInTheStandardSet) {
  UseVga(true);
  NextPalette();
  NextPalette();
  // Two presses have left the index at 2, so a new game that kept it would fail the check for 0.
  NewGame();
  SetVideoMode(GraphicsMode);
  EXPECT_EQ(PaletteIndex, 0);
  EXPECT_EQ(Video.PaletteRegisters, PaletteSets[0]);
  NextPalette();
  EXPECT_EQ(PaletteIndex, 1);
}

// What a 6-bit palette value shows on an EGA: 2/3 for a channel's high bit, 1/3 for its low bit.
std::array<int, 3> Shows(uint8_t value) {
  // Bits 2, 1 and 0 are the high bits of red, green and blue, and bits 5, 4 and 3 the low ones.
  // The value 20 has bits 4 and 2 set and gives {170, 85, 0}; 56 gives 85 in all three channels, a
  // dark grey.
  auto level = [value](int high, int low) {
    return 170 * ((value >> high) & 1) + 85 * ((value >> low) & 1);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

TEST(PaletteSets, TheStandardSetIsWhatAModeSwitchSetsAndSetTwoPointsAtRegisterK) {
  EXPECT_EQ(PaletteSets[0], StandardPaletteRegisters);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(PaletteSets[2][k], k);
  // Each set has 17 entries: 16 colour indices and then the border.
  for (const auto& set : PaletteSets) EXPECT_EQ(set[16], 0) << "black border";
}

TEST(PaletteSets, SetOneSwapsTheGreysAndKeepsBlackCyanAndWhite) {
  // Compares the colours shown, not the raw values, as that is what the player sees.
  EXPECT_EQ(Shows(PaletteSets[1][8]), Shows(PaletteSets[0][7])) << "background turns light grey";
  EXPECT_EQ(Shows(PaletteSets[1][7]), Shows(PaletteSets[0][8])) << "grey piece turns dark grey";
  for (int k : {0, 11, 15}) EXPECT_EQ(PaletteSets[1][k], PaletteSets[0][k]) << "index " << k;
  for (int k = 0; k < 16; ++k) EXPECT_LT(PaletteSets[1][k], 64);
}

TEST(GreyRamp, RisesFromBlackToWhiteInTwoRunsWithTheBrightHalfLighter) {
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(GreyRamp[k][0], GreyRamp[k][1]);
    EXPECT_EQ(GreyRamp[k][1], GreyRamp[k][2]);
    EXPECT_LE(GreyRamp[k][0], 63);
  }
  EXPECT_EQ(GreyRamp[0][0], 0);
  EXPECT_EQ(GreyRamp[15][0], 63);
  // Each half is checked on its own. Entry 8 is not compared with entry 7, because the ramp drops
  // there: entry 8 equals entry 3, which is darker than entry 7.
  for (int k = 1; k < 8; ++k) {
    EXPECT_GT(GreyRamp[k][0], GreyRamp[k - 1][0]);
    EXPECT_GT(GreyRamp[k + 8][0], GreyRamp[k + 7][0]);
  }
  for (int k = 0; k < 8; ++k) EXPECT_GT(GreyRamp[k + 8][0], GreyRamp[k][0]);
  EXPECT_EQ(GreyRamp[8], GreyRamp[3]) << "the background shows the grey of index 3";
  EXPECT_EQ(GreyRamp[8][0], 23);
  EXPECT_EQ(GreyRamp[11], GreyRamp[5]);
}

}  // namespace
