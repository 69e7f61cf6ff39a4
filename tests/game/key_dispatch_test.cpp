/*
 * Feeds keys to DispatchKey and checks which bindings act, what CurrentKey and LastChar hold
 * afterwards and what reaches the speaker. The fixture gives both players a piece with room to
 * move, so a changed column, rotation or row shows which slot was carried out. Some tests rewrite
 * KeyBindings to put several actions on one key or to bind a code of their own.
 */
#include "game/key_dispatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/play_fixture.h"
#include "game/sequence.h"
#include "graphics/palettes.h"
#include "shell/detect_vga.h"

namespace {

class KeyDispatch : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    SpawnPiece(1);
    SpawnPiece(2);
    // Both pieces in the middle of an empty field, free to move every way.
    SetPiece(1, 0, 0, 4, 5);
    SetPiece(2, 0, 0, 4, 5);
    // Comes last, so that the tone lists begin with the key under test and not with the setup.
    host().Tones.clear();
  }
  // Queues the whole string but dispatches once: a second character would stay waiting.
  void Press(const std::string& keys) {
    host().Type(keys);
    DispatchKey();
  }
  void PressExtended(uint8_t scan) {
    host().Extended(scan);
    DispatchKey();
  }
  std::vector<int> Tones() {
    std::vector<int> hz;
    for (const ToneEvent& e : host().Tones) hz.push_back(e.Hz);
    return hz;
  }
};

TEST_F(KeyDispatch, NoKeyWaitingChangesNothingAndLeavesTheSpeakerAlone) {
  CurrentKey = "X";
  DispatchKey();
  EXPECT_EQ(CurrentKey, "X");
  // Not even the 0 that otherwise follows a key is sent.
  EXPECT_TRUE(host().Tones.empty());
}

TEST_F(KeyDispatch, LettersActAlikeInEitherCase) {
  Press("h");
  EXPECT_EQ(Player(1).Column, 3);
  EXPECT_EQ(CurrentKey, "H");
  EXPECT_EQ(LastChar, 'H');
  Press("H");
  EXPECT_EQ(Player(1).Column, 2);
  Press("k");
  EXPECT_EQ(Player(1).Column, 3);
  Press("j");
  EXPECT_EQ(Player(1).Rotation, 1);
  EXPECT_EQ(Player(2).Column, 4);
  EXPECT_EQ(Player(2).Rotation, 0);
}

TEST_F(KeyDispatch, ExtendedKeysArriveAsZeroAndTheirScanCode) {
  PressExtended(71);  // Home
  EXPECT_EQ(CurrentKey, std::string({'\0', 71}));
  EXPECT_EQ(LastChar, 0);
  EXPECT_EQ(Player(2).Column, 3);
  PressExtended(72);  // cursor up
  EXPECT_EQ(Player(2).Rotation, 1);
  PressExtended(73);  // PgUp
  EXPECT_EQ(Player(2).Column, 4);
  Press("\r");
  EXPECT_EQ(Player(2).Row, 17);
  EXPECT_TRUE(Player(2).Dropped);
  EXPECT_EQ(Player(1).Column, 4);
  EXPECT_EQ(Player(1).Row, 5);
  // A scan code that happens to be a letter's code is not upper-cased.
  KeyBindings[7] = std::string({'\0', 'h'});
  // 'h' is 104; upper-cased it would be 72, the cursor-up code that turns player 2's piece, and
  // the column would stay 4.
  PressExtended('h');
  EXPECT_EQ(CurrentKey, std::string({'\0', 'h'}));
  EXPECT_EQ(Player(2).Column, 3);
}

TEST_F(KeyDispatch, AKeyBoundToSeveralSlotsCarriesThemAllOutInSlotOrder) {
  KeyBindings[7] = "H";  // player 2's left on player 1's left key
  Press("h");
  EXPECT_EQ(Player(1).Column, 3);
  EXPECT_EQ(Player(2).Column, 3);
  // Left and right of one player: left first, so at the wall the piece ends one to the right.
  KeyBindings[2] = "H";
  Press("h");
  // Left to 2, then right back to 3.
  EXPECT_EQ(Player(1).Column, 3);
  SetPiece(1, 2, 1, 0, 5);  // upright bar against the left wall
  Press("h");
  // Left is refused at the wall, then right goes from 0 to 1; the other order would end at 0.
  EXPECT_EQ(Player(1).Column, 1);
  // Rotate before drop: the turned piece falls.
  KeyBindings[3] = "J";
  SetPiece(1, 2, 0, 3, 5);
  // Turned at row 5, the bar falls upright into rows 16 to 19. Dropped first, it would lie flat in
  // row 19 and could not turn.
  Press("j");
  EXPECT_EQ(Player(1).Rotation, 1);
  EXPECT_EQ(Player(1).Row, 16);
}

TEST_F(KeyDispatch, AKeyClicksUnlessTheSoundIsOffOrAOneShotToneSounds) {
  // A click is 2000 followed by 0; without a click the 0 still goes out. The sound switch acts
  // before the click is decided: S from on gives no click, s from off gives one. A nonzero
  // ToneFrequency stands for a running one-shot tone, which suppresses the click.
  const struct {
    const char* what;
    bool soundOn;
    int tone1, tone2;
    const char* key;
    std::vector<int> speaker;
    bool soundAfter;
  } cases[] = {
      {"a bound key", true, 0, 0, "H", {2000, 0}, true},
      {"an unbound key", true, 0, 0, "Q", {2000, 0}, true},
      {"sound off", false, 0, 0, "H", {0}, false},
      {"switching it off", true, 0, 0, "S", {0}, false},
      {"switching it on", false, 0, 0, "s", {2000, 0}, true},
      {"player 1's tone", true, 2000, 0, "H", {0}, true},
      {"player 2's tone", true, 0, 333, "Q", {0}, true},
  };
  for (const auto& c : cases) {
    host().Tones.clear();
    SoundOn = c.soundOn;
    Player(1).ToneFrequency = static_cast<int16_t>(c.tone1);
    Player(2).ToneFrequency = static_cast<int16_t>(c.tone2);
    Press(c.key);
    EXPECT_EQ(Tones(), c.speaker) << c.what;
    EXPECT_EQ(SoundOn, c.soundAfter) << c.what;
    // Clearing bit 0x20 upper-cases an ASCII letter: 's' 0x73 becomes 'S' 0x53.
    EXPECT_EQ(CurrentKey, std::string(1, static_cast<char>(c.key[0] & ~0x20))) << c.what;
  }
}

TEST_F(KeyDispatch, ThePaletteKeyStepsToTheNextAlternative) {
  Press("p");
  EXPECT_EQ(PaletteIndex, 1);
  Press("P");
  // With VGA there is a third palette to step to; without it the index wraps from 1 to 0.
  EXPECT_EQ(PaletteIndex, VgaPresent ? 2 : 0);
}

TEST_F(KeyDispatch, ThePreviewKeyShowsAndClearsTheNextPiece) {
  const int next = Player(1).NextPiece;
  const PreviewSpot spot = PreviewOf(next);
  Press("1");
  EXPECT_TRUE(Player(1).PreviewOn);
  EXPECT_TRUE(ShowsImage(next, 0, spot.ByteColumn, spot.Scanline));
  Press("1");
  EXPECT_FALSE(Player(1).PreviewOn);
  for (int k = 0; k < PlaneCount; ++k)
    for (int j = 0; j < PieceImageHeight; ++j)
      for (int i = 0; i < PieceImageWidth; ++i)
        ASSERT_EQ(Video.Planes[k][(65 + j) * BytesPerScanline + 30 + i], 0);
  Press("*");
  EXPECT_TRUE(Player(2).PreviewOn);
  const PreviewSpot spot2 = PreviewOf(Player(2).NextPiece);
  // Player 2's preview lies 12 bytes to the right of the spot PreviewOf gives.
  EXPECT_TRUE(ShowsImage(Player(2).NextPiece, 0, spot2.ByteColumn + 12, spot2.Scanline));
}

TEST_F(KeyDispatch, AnOutPlayersKeysDoNothingButTheSharedOnesStillWork) {
  Player(1).GameOver = true;
  Press("h");
  Press("1");
  Press("2");
  EXPECT_EQ(Player(1).Column, 4);
  EXPECT_FALSE(Player(1).PreviewOn);
  EXPECT_FALSE(Player(1).GuideOn);
  Press("s");
  EXPECT_FALSE(SoundOn);
}

TEST_F(KeyDispatch, TheYinYangKeyAsksForAYinYang) {
  Player(1).Nastarovjes = 4;
  Press("\t");
  EXPECT_TRUE(Player(1).YinYangActive);
  EXPECT_EQ(Player(1).Nastarovjes, 1);
  Press("/");
  // A tone that the press itself sets does not suppress its click, unlike one already running.
  EXPECT_EQ(Player(2).ToneFrequency, 333);
  // The press that is refused still clicks; the refusal sounds from the next pass on.
  EXPECT_EQ(Tones(), (std::vector<int>{2000, 0, 2000, 0}));
}

TEST_F(KeyDispatch, OneKeyIsTakenPerCall) {
  host().Type("hh");
  DispatchKey();
  EXPECT_EQ(Player(1).Column, 3);
  EXPECT_EQ(host().Keys.size(), 1u);
}

}  // namespace
