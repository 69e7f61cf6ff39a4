/*
 * Checks the picture PresentScreen makes from the global Video state. Tests set a mode, write
 * pixels or text cells, call Show to render into a frame buffer, and read single pixels back
 * through At. Graphics tests cover planes, palette, page and channel order; text tests cover
 * glyphs, attributes, the cursor and blinking at chosen times. Video is shared by all the tests,
 * so each sets its mode first and those that switch the adapter put it back.
 */
#include "pc/video/present.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "pc/video/fonts.h"
#include "pc/video/video.h"

namespace {

// Channel levels from 0 to 255, as they appear in the finished frame.
struct Rgb {
  int R, g, b;
};

// The sixteen colours of the PC's standard palette.
constexpr std::array<Rgb, 16> StandardColours = {{{0, 0, 0},
                                                  {0, 0, 170},
                                                  {0, 170, 0},
                                                  {0, 170, 170},
                                                  {170, 0, 0},
                                                  {170, 0, 170},
                                                  {170, 85, 0},
                                                  {170, 170, 170},
                                                  {85, 85, 85},
                                                  {85, 85, 255},
                                                  {85, 255, 85},
                                                  {85, 255, 255},
                                                  {255, 85, 85},
                                                  {255, 85, 255},
                                                  {255, 255, 85},
                                                  {255, 255, 255}}};

// Packs as the default PixelLayout does, red in the lowest byte and alpha full on top: {255, 0,
// 85} becomes 0xFF5500FF.
uint32_t Rgba(Rgb c) {
  return static_cast<uint32_t>(c.R) | static_cast<uint32_t>(c.g) << 8 |
         static_cast<uint32_t>(c.b) << 16 | 0xFF000000u;
}

// Bit k of the colour index goes to plane k, and the leftmost pixel of a byte is its top bit.
// Pixel (10, 20) is bit 0x20 of byte 1 in scanline 20; index 12 sets it in planes 2 and 3 and
// clears it in 0 and 1, so an earlier colour there is fully replaced.
void SetPixel(int x, int y, int index, int page = 0) {
  const int offset = page * PageOffset + y * BytesPerScanline + x / 8;
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
  for (int k = 0; k < PlaneCount; ++k) {
    if ((index >> k) & 1)
      Video.Planes[k][offset] |= bit;
    else
      Video.Planes[k][offset] &= static_cast<uint8_t>(~bit);
  }
}

class Present : public testing::Test {
 protected:
  // Large enough for either mode, so changing mode never needs a new buffer.
  std::vector<uint32_t> frame = std::vector<uint32_t>(MaxFrameWidth * MaxFrameHeight);
  FrameSize size{0, 0};

  void Show(uint32_t timeMs = 0, const PixelLayout& layout = PixelLayout{}) {
    size = PresentScreen(Video, frame.data(), layout, timeMs);
  }
  // Rows are size.Width apart, so Show must have run since the last change of mode.
  uint32_t At(int x, int y) const { return frame[y * size.Width + x]; }
};

TEST_F(Present, EachStandardColourAtItsPixelOnVgaAndEga) {
  for (bool vga : {true, false}) {
    SetVideoMode(GraphicsMode);
    Video.VgaPresent = vga;
    // A step of 37 moves the bit position by 5 modulo 8, so the sixteen pixels fall on every bit
    // of a byte.
    for (int i = 0; i < 16; ++i) SetPixel(37 * i + 3, 20 * i + 1, i);
    Show();
    ASSERT_EQ(size.Width, 640);
    ASSERT_EQ(size.Height, 350);
    for (int i = 0; i < 16; ++i) {
      const int x = 37 * i + 3;
      const int y = 20 * i + 1;
      EXPECT_EQ(At(x, y), Rgba(StandardColours[i])) << "index " << i << " vga " << vga;
      // The neighbours must stay black, which catches a pixel that is shifted or spread into the
      // next one.
      EXPECT_EQ(At(x - 1, y), Rgba(StandardColours[0])) << i;
      EXPECT_EQ(At(x + 1, y), Rgba(StandardColours[0])) << i;
      EXPECT_EQ(At(x, y + 1), Rgba(StandardColours[0])) << i;
    }
  }
  // Video outlives the test, so the adapter is put back for the tests that follow.
  Video.VgaPresent = true;
}

TEST_F(Present, ChangedPaletteRegisterShowsOnVgaAndEga) {
  for (bool vga : {true, false}) {
    SetVideoMode(GraphicsMode);
    Video.VgaPresent = vga;
    SetPixel(100, 100, 5);
    Video.PaletteRegisters[5] = 0x3E;  // the value of yellow
    Show();
    EXPECT_EQ(At(100, 100), Rgba(StandardColours[14])) << "vga " << vga;
  }
  Video.VgaPresent = true;
}

TEST_F(Present, VgaColourRegisterShowsAndEgaIgnoresIt) {
  SetVideoMode(GraphicsMode);
  SetPixel(639, 349, 1);
  // Colour registers hold levels from 0 to 63, stretched to 0 to 255: 63 gives 255 and 21 gives
  // 85.
  Video.ColourRegisters[1] = {63, 0, 21};
  Show();
  EXPECT_EQ(At(639, 349), Rgba({255, 0, 85}));
  Video.VgaPresent = false;
  // Memory and registers are untouched between the two presents; only the adapter differs.
  Show();
  EXPECT_EQ(At(639, 349), Rgba(StandardColours[1]));
  Video.VgaPresent = true;
}

TEST_F(Present, ShowsTheDisplayedPage) {
  SetVideoMode(GraphicsMode);
  SetPixel(10, 20, 12, 0);
  // Drawn on page 1 while page 0 is on show, so it must stay unseen until the page is switched.
  SetPixel(30, 40, 10, 1);
  Show();
  EXPECT_EQ(At(10, 20), Rgba(StandardColours[12]));
  EXPECT_EQ(At(30, 40), Rgba(StandardColours[0]));
  Video.DisplayedPage = 1;
  Show();
  EXPECT_EQ(At(10, 20), Rgba(StandardColours[0]));
  EXPECT_EQ(At(30, 40), Rgba(StandardColours[10]));
}

TEST_F(Present, PacksChannelsByTheLayout) {
  SetVideoMode(GraphicsMode);
  SetPixel(0, 0, 6);  // brown 170, 85, 0
  // The shifts are for red, green, blue and alpha in that order. Brown with full alpha has four
  // different levels, AA, 55, 00 and FF, so any two channels swapped would show.
  Show(0, PixelLayout{16, 8, 0, 24});
  EXPECT_EQ(At(0, 0), 0xFFAA5500u);
  Show(0, PixelLayout{24, 16, 8, 0});
  EXPECT_EQ(At(0, 0), 0xAA5500FFu);
}

// Text mode: cell (column, row) pixel (x, y) inside the 9 x 16 cell.
class PresentText : public Present {
 protected:
  void SetUp() override {
    SetVideoMode(TextMode);
    // Hides the cursor, which would otherwise cover lines of a cell under test; tests of the
    // cursor set a shape of their own.
    SetCursorShape(32, 0);
  }
  uint32_t CellPixel(int column, int row, int x, int y) const {
    return At(column * 9 + x, row * 16 + y);
  }
  // Checks a whole cell against the glyph of the character in fg on bg, with the ninth column
  // either repeating the eighth or blank.
  void ExpectCell(int column, int row, uint8_t character, Rgb fg, Rgb bg, bool glyphShown,
                  bool ninthRepeats) const {
    for (int y = 0; y < 16; ++y) {
      // In the hidden phase of blinking every bit counts as 0, so the whole cell must be
      // background.
      const uint8_t bits = glyphShown ? Font8x16[character][y] : 0;
      for (int x = 0; x < 9; ++x) {
        // Bit 7 is the leftmost pixel. Column 8 has no bit of its own: it copies bit 0 or stays
        // background.
        const bool lit = x < 8 ? ((bits >> (7 - x)) & 1) != 0 : ninthRepeats && (bits & 1) != 0;
        ASSERT_EQ(CellPixel(column, row, x, y), Rgba(lit ? fg : bg))
            << "cell " << column << "," << row << " pixel " << x << "," << y;
      }
    }
  }
};

TEST_F(PresentText, GlyphPixelsInForegroundOnBackground) {
  WriteTextCell(0, 0, 'A', 0x1E);
  // The last cell of the 80 by 25 screen. Attribute 0x4F is colour 15 on colour 4: the low four
  // bits are the foreground, the bits above them the background.
  WriteTextCell(79, 24, 0x84, 0x4F);
  Show();
  ASSERT_EQ(size.Width, 720);
  ASSERT_EQ(size.Height, 400);
  ExpectCell(0, 0, 'A', StandardColours[14], StandardColours[1], true, false);
  ExpectCell(79, 24, 0x84, StandardColours[15], StandardColours[4], true, false);
  // A cell nobody wrote shows as a blank in light grey on black, and the A to its left must not
  // run into it.
  ExpectCell(1, 0, ' ', StandardColours[7], StandardColours[0], true, false);
}

TEST_F(PresentText, NinthColumnRepeatsOnlyForLineDrawingCharacters) {
  struct Case {
    uint8_t Character;
    bool Repeats;
  };
  // 0xC0 and 0xDF are the ends of the repeating range, 0xBF and 0xE0 the codes just outside it.
  const Case cases[] = {{0xC4, true},  {0xDB, true},  {0xC0, true},  {0xDF, true},
                        {0x41, false}, {0xB1, false}, {0xBF, false}, {0xE0, false}};
  for (int i = 0; i < 8; ++i) WriteTextCell(i * 2, 3, cases[i].Character, 0x07);
  Show();
  for (int i = 0; i < 8; ++i) {
    int eighthColumn = 0;
    for (uint8_t bits : Font8x16[cases[i].Character]) eighthColumn |= bits & 1;
    if (cases[i].Repeats) {
      // A glyph with an empty eighth column would look the same repeated or blank, and its case
      // would prove nothing.
      ASSERT_NE(eighthColumn, 0) << int{cases[i].Character};
    }
    ExpectCell(i * 2, 3, cases[i].Character, StandardColours[7], StandardColours[0], true,
               cases[i].Repeats);
  }
}

TEST_F(PresentText, BlinkingCharacterShowsInOnePhaseOnly) {
  // The attribute is 0xCE: bit 7 blinks, the next three bits give background 4, the low four
  // foreground 14.
  WriteTextCell(10, 10, 'X', 0x8E | 0x40);  // blink, red background, yellow
  Show(0);
  ExpectCell(10, 10, 'X', StandardColours[14], StandardColours[4], true, false);
  Show(458);  // 32 frames of 70 Hz later
  ExpectCell(10, 10, 'X', StandardColours[14], StandardColours[4], false, false);
  // 457 ms is 31.99 frames and counts as 31, still shown, while 458 ms is 32.06. Going back in
  // time is fine, since the phase follows from the time passed in alone.
  Show(457);
  ExpectCell(10, 10, 'X', StandardColours[14], StandardColours[4], true, false);
  Show(916);
  ExpectCell(10, 10, 'X', StandardColours[14], StandardColours[4], true, false);
}

TEST_F(PresentText, WithoutBlinkBitSevenIsABrightBackground) {
  SetBlinkMode(false);
  // The same attribute as in the blinking test; with bit 7 now part of the background, that
  // becomes 12 in place of 4.
  WriteTextCell(10, 10, 'X', 0xCE);
  for (uint32_t t : {0u, 458u}) {
    Show(t);
    ExpectCell(10, 10, 'X', StandardColours[14], StandardColours[12], true, false);
  }
}

TEST_F(PresentText, CursorInItsRowsAndPhaseOnly) {
  // A space leaves the cell plain background, so every foreground pixel in it belongs to the
  // cursor.
  WriteTextCell(5, 3, ' ', 0x1A);
  SetTextCursor(5, 3);
  SetCursorShape(13, 14);
  Show(0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 9; ++x)
      ASSERT_EQ(CellPixel(5, 3, x, y), Rgba(StandardColours[(y == 13 || y == 14) ? 10 : 1]))
          << x << "," << y;
  // 229 ms is 16.03 frames, the first millisecond of the off phase; 228 ms is 15.96 and still on.
  Show(229);  // 16 frames later the cursor is off
  for (int y = 0; y < 16; ++y) ASSERT_EQ(CellPixel(5, 3, 0, y), Rgba(StandardColours[1])) << y;
  Show(228);
  // The cursor also fills the ninth column, which a space leaves blank.
  EXPECT_EQ(CellPixel(5, 3, 8, 13), Rgba(StandardColours[10]));
}

TEST_F(PresentText, CursorLinesAreClippedToTheCell) {
  WriteTextCell(0, 4, ' ', 0x1A);
  SetTextCursor(0, 3);
  SetCursorShape(14, 31);
  Show(0);
  EXPECT_EQ(CellPixel(0, 3, 0, 13), Rgba(StandardColours[0]));
  EXPECT_EQ(CellPixel(0, 3, 0, 14), Rgba(StandardColours[7]));
  EXPECT_EQ(CellPixel(0, 3, 4, 15), Rgba(StandardColours[7]));
  EXPECT_EQ(CellPixel(0, 4, 0, 0), Rgba(StandardColours[1]));
}

TEST_F(PresentText, HiddenOrInvertedCursorIsNotDrawn) {
  SetTextCursor(2, 2);
  // The first shape is hidden by its start value of 32; the second starts below its end line, at 9
  // against 4, and so covers no line. At 0 ms the cursor is in its on phase, so only the shape can
  // keep it away.
  for (auto shape : {std::array<uint8_t, 2>{32, 14}, std::array<uint8_t, 2>{9, 4}}) {
    SetCursorShape(shape[0], shape[1]);
    Show(0);
    for (int y = 0; y < 16; ++y) ASSERT_EQ(CellPixel(2, 2, 0, y), Rgba(StandardColours[0]));
  }
}

// A host presents again when BlinkPhase changes; it must change exactly when the picture does.
TEST_F(PresentText, BlinkPhaseChangesExactlyWhenThePictureDoes) {
  WriteTextCell(0, 0, 'B', 0x87);
  // The cursor stands beside the blinking B, not on it, so each can be seen to change without the
  // other.
  SetTextCursor(1, 0);
  SetCursorShape(0, 15);
  Show(0);
  std::vector<uint32_t> previous = frame;
  int changes = 0;
  // Each millisecond is compared with the one before, so a phase that changes even 1 ms early or
  // late fails.
  for (uint32_t t = 1; t <= 2000; ++t) {
    Show(t);
    const bool pictureChanged = frame != previous;
    ASSERT_EQ(BlinkPhase(t) != BlinkPhase(t - 1), pictureChanged) << t;
    changes += pictureChanged;
    previous = frame;
  }
  // 2000 ms is 140 frames, and 140 / 16 gives 8 whole periods. The character's changes every 32
  // frames fall together with the cursor's and add none.
  EXPECT_EQ(changes, 8);  // every 16 frames of 70 Hz over two seconds
}

TEST_F(PresentText, ScreenBlinksOnlyWithAVisibleCursorOrBlinkingCells) {
  EXPECT_FALSE(ScreenBlinks(Video));
  SetCursorShape(13, 14);
  EXPECT_TRUE(ScreenBlinks(Video));
  // With the cursor hidden again, the blinking cell alone must make the answer true.
  SetCursorShape(32, 14);
  WriteTextCell(40, 20, 'x', 0x87);
  EXPECT_TRUE(ScreenBlinks(Video));
  // The cell still has bit 7 set, but that bit now means a bright background and nothing blinks.
  SetBlinkMode(false);
  EXPECT_FALSE(ScreenBlinks(Video));
  SetVideoMode(GraphicsMode);
  EXPECT_FALSE(ScreenBlinks(Video));
}

}  // namespace
