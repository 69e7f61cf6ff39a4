/*
 * Checks the 8x16 and 8x14 fonts. The first tests read the font tables directly, one byte for each
 * row with the leftmost pixel in the top bit, and test properties such as which edges a box piece
 * touches. The last two write characters to the emulated screen, render it with PresentScreen and
 * compare the pixels with pictures from a fixture file. They share the global Video, so each sets
 * its own video mode before drawing.
 */
#include "pc/video/fonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "graphics/screen.h"
#include "pc/video/cp437.h"
#include "pc/video/present.h"
#include "pc/video/video.h"

namespace {

// A view of one glyph that points into a font table and copies nothing. Height goes along with the
// pointer so that one test body can serve both fonts.
struct Glyph {
  const uint8_t* Rows;
  int Height;
  uint8_t operator[](int row) const { return Rows[row]; }
  // Reads Height bytes from other, so the 14-byte arrays below may be compared only with glyphs of
  // the 8x14 font.
  bool Equals(const uint8_t* other) const { return std::memcmp(Rows, other, Height) == 0; }
};

Glyph Glyph16(int code) {
  return {Font8x16[code], 16};
}
Glyph Glyph14(int code) {
  return {Font8x14[code], 14};
}

// A character without a code records a failure and goes on as code 0; a fatal assertion is not
// possible in a function that returns a value.
uint8_t CodeOf(char32_t character) {
  const std::optional<uint8_t> code = UnicodeToCp437(character);
  EXPECT_TRUE(code.has_value());
  return code.value_or(0);
}

// Rows with runs of equal rows merged: the 8x14 and 8x16 box pieces differ only in how tall
// the runs are.
std::vector<uint8_t> Runs(const Glyph& glyph) {
  std::vector<uint8_t> runs;
  for (int row = 0; row < glyph.Height; ++row) {
    // For example the rows 00 00 18 18 18 00 become 00 18 00: the order of the shapes stays and
    // their heights are lost.
    if (runs.empty() || runs.back() != glyph[row]) runs.push_back(glyph[row]);
  }
  return runs;
}

TEST(Fonts, BlankAndFullCells) {
  // NUL, the space and the no-break space.
  for (int code : {0, 32, 255}) {
    for (const Glyph& glyph : {Glyph16(code), Glyph14(code)}) {
      for (int row = 0; row < glyph.Height; ++row) EXPECT_EQ(glyph[row], 0) << "code " << code;
    }
  }
  for (const Glyph& glyph : {Glyph16(219), Glyph14(219)}) {
    for (int row = 0; row < glyph.Height; ++row) EXPECT_EQ(glyph[row], 0xFF) << "row " << row;
  }
  // The half blocks: left and right halves fill every row.
  for (const Glyph& glyph : {Glyph16(221), Glyph14(221)}) {
    for (int row = 0; row < glyph.Height; ++row) EXPECT_EQ(glyph[row], 0xF0) << "row " << row;
  }
  for (const Glyph& glyph : {Glyph16(222), Glyph14(222)}) {
    for (int row = 0; row < glyph.Height; ++row) EXPECT_EQ(glyph[row], 0x0F) << "row " << row;
  }
}

TEST(Fonts, BoxPiecesReachTheEdgesTheirNamesSay) {
  struct Case {
    char32_t Character;
    // Whether the piece must touch that edge of its cell, where it joins its neighbour.
    bool Up, down, left, right;
  };
  const Case cases[] = {
      {U'─', false, false, true, true}, {U'│', true, true, false, false},
      {U'┌', false, true, false, true}, {U'┐', false, true, true, false},
      {U'└', true, false, false, true}, {U'┘', true, false, true, false},
      {U'├', true, true, false, true},  {U'┤', true, true, true, false},
      {U'┬', false, true, true, true},  {U'┴', true, false, true, true},
      {U'┼', true, true, true, true},   {U'═', false, false, true, true},
      {U'║', true, true, false, false}, {U'╒', false, true, false, true},
      {U'╕', false, true, true, false}, {U'╔', false, true, false, true},
      {U'╝', true, false, true, false}, {U'╬', true, true, true, true},
  };
  for (const Case& c : cases) {
    const uint8_t code = CodeOf(c.Character);
    for (const Glyph& glyph : {Glyph16(code), Glyph14(code)}) {
      bool left = false;
      bool right = false;
      for (int row = 0; row < glyph.Height; ++row) {
        // A horizontal stroke may lie in any row, so the side edges are gathered over all of them,
        // while the upper and lower edges need only the first and last row.
        left = left || (glyph[row] & 0x80) != 0;
        right = right || (glyph[row] & 0x01) != 0;
      }
      SCOPED_TRACE(testing::Message() << "code " << int{code} << ", height " << glyph.Height);
      EXPECT_EQ(glyph[0] != 0, c.Up);
      EXPECT_EQ(glyph[glyph.Height - 1] != 0, c.down);
      EXPECT_EQ(left, c.left);
      EXPECT_EQ(right, c.right);
    }
  }
}

TEST(Fonts, BothFontsDrawTheBoxAndBlockPiecesAlike) {
  // From the single vertical line to the upper half block, 179 to 223. The shaded blocks 176 to
  // 178 lie before this range and are not compared.
  for (int code = 0xB3; code <= 0xDF; ++code) {
    EXPECT_EQ(Runs(Glyph16(code)), Runs(Glyph14(code))) << "code " << code;
  }
}

TEST(Fonts, AccentedLettersAreTheirBaseLetterWithAMarkAbove) {
  const char32_t pairs[][2] = {{U'ä', U'a'}, {U'ö', U'o'}, {U'ü', U'u'},
                               {U'é', U'e'}, {U'è', U'e'}, {U'â', U'a'}};
  for (const auto& pair : pairs) {
    const uint8_t accented = CodeOf(pair[0]);
    const uint8_t base = CodeOf(pair[1]);
    // The same check runs once for each font, always pairing glyphs of equal height.
    for (const auto& [glyph, plain] : {std::pair{Glyph16(accented), Glyph16(base)},
                                       std::pair{Glyph14(accented), Glyph14(base)}}) {
      SCOPED_TRACE(testing::Message() << "code " << int{accented} << ", height " << glyph.Height);
      int firstInk = 0;
      while (firstInk < plain.Height && plain[firstInk] == 0) ++firstInk;
      // A blank base letter would leave no rows to compare, and the loop below would pass without
      // checking anything.
      ASSERT_LT(firstInk, plain.Height);
      // The base letter's first lit row divides the cell: from there down the two glyphs must be
      // identical, and above it the accented one must have at least one lit pixel.
      for (int row = firstInk; row < plain.Height; ++row) EXPECT_EQ(glyph[row], plain[row]);
      bool mark = false;
      for (int row = 0; row < firstInk; ++row) mark = mark || glyph[row] != 0;
      EXPECT_TRUE(mark);
    }
  }
}

// 8x14 glyphs copied from console-data's cp865-8x14.psf.gz (codes 0x9B, 0x9D, 0xAF) and
// cp850-8x14.psf.gz (codes 0xBD, 0xBE, 0xAF). Code page 865 puts ø, Ø and ¤ where code
// page 437 has ¢, ¥ and ».
const uint8_t kCp865OSlash[14] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7C,
                                  0xCE, 0xDE, 0xF6, 0xE6, 0x7C, 0x00, 0x00};
const uint8_t kCp865CapitalOSlash[14] = {0x00, 0x00, 0x04, 0x7C, 0xCE, 0xCE, 0xD6,
                                         0xD6, 0xD6, 0xE6, 0xE6, 0x7C, 0x40, 0x00};
const uint8_t kCp865Currency[14] = {0x00, 0x00, 0x00, 0x00, 0x00, 0xC6, 0x7C,
                                    0xC6, 0xC6, 0xC6, 0x7C, 0xC6, 0x00, 0x00};
// This shape and the two after it must be found at 0x9B, 0x9D and 0xAF; the three before it must
// not occur anywhere in the font.
const uint8_t kCp850Cent[14] = {0x00, 0x00, 0x18, 0x18, 0x7C, 0xC6, 0xC0,
                                0xC0, 0xC6, 0x7C, 0x18, 0x18, 0x00, 0x00};
const uint8_t kCp850Yen[14] = {0x00, 0x00, 0x00, 0x66, 0x66, 0x3C, 0x18,
                               0x7E, 0x18, 0x7E, 0x18, 0x18, 0x00, 0x00};
const uint8_t kCp850Guillemet[14] = {0x00, 0x00, 0x00, 0x00, 0x00, 0xD8, 0x6C,
                                     0x36, 0x6C, 0xD8, 0x00, 0x00, 0x00, 0x00};

TEST(Fonts, The8x14CodesThatDifferFromCodePage865ComeFromCodePage850) {
  EXPECT_TRUE(Glyph14(0x9B).Equals(kCp850Cent));
  EXPECT_TRUE(Glyph14(0x9D).Equals(kCp850Yen));
  EXPECT_TRUE(Glyph14(0xAF).Equals(kCp850Guillemet));
  // Nothing else in code page 437 shows ø, Ø or ¤, so those glyphs must be gone altogether.
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(Glyph14(code).Equals(kCp865OSlash)) << "code " << code;
    EXPECT_FALSE(Glyph14(code).Equals(kCp865CapitalOSlash)) << "code " << code;
    EXPECT_FALSE(Glyph14(code).Equals(kCp865Currency)) << "code " << code;
  }
}

// One picture of tests/pc/video/font_glyphs.txt: its characters as code page 437 codes and its
// rows of '#' (lit) and '.' (dark).
struct GlyphPicture {
  // The codes above 127 may be negative as char, so they have to be cast to uint8_t before use as
  // a number.
  std::string Codes;
  // Each string is one scan line across all the characters side by side, so it is as long as their
  // number times the cell width.
  std::vector<std::string> Rows;
};

// The pictures by screen ("text" or "graphics").
std::map<std::string, GlyphPicture> ReadGlyphPictures() {
  std::map<std::string, GlyphPicture> pictures;
  std::ifstream in(DUVO_SOURCE_DIR "/tests/pc/video/font_glyphs.txt");
  EXPECT_TRUE(in.good()) << "the fixture tests/pc/video/font_glyphs.txt is missing";
  // Points into the map, which is fine while further pictures are added because a std::map does
  // not move its elements.
  GlyphPicture* current = nullptr;
  std::string line;
  // "text CHARACTERS" and "graphics CHARACTERS" start a picture, lines of '#' and '.' alone are
  // its rows, and any other line is a comment.
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    const std::string screen = line.substr(0, space);
    // Without a space, substr returns the whole line, so the word "text" alone must be kept from
    // counting as a heading.
    if (space != std::string::npos && (screen == "text" || screen == "graphics")) {
      current = &pictures[screen];
      for (size_t pos = space + 1; pos < line.size();) {
        // A bad byte is taken as '?'. The loop still ends, because NextUtf8 moves on by a byte
        // when it fails.
        current->Codes += static_cast<char>(CodeOf(NextUtf8(line, pos).value_or(U'?')));
      }
    } else if (!line.empty() && line.find_first_not_of("#.") == std::string::npos &&
               current != nullptr) {
      current->Rows.push_back(line);
    }
  }
  return pictures;
}

// The presented screen's top rows as '#' where a pixel is not black and '.' where it is.
std::vector<std::string> PresentedRows(int width, int height) {
  // Room for the largest frame, since the size of the actual one is known only after presenting.
  std::vector<uint32_t> frame(MaxFrameWidth * MaxFrameHeight);
  const FrameSize size = PresentScreen(Video, frame.data(), PixelLayout{}, 0);
  const uint32_t black = 0xFF000000u;
  std::vector<std::string> rows;
  for (int y = 0; y < height; ++y) {
    std::string row;
    // The rows in the buffer are size.Width pixels apart, not width, which is only the part to be
    // compared. Any colour but black counts as lit, so the pictures do not depend on the text
    // colour.
    for (int x = 0; x < width; ++x) row += frame[y * size.Width + x] == black ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// The text screen shows the 8x16 font in 9 x 16 cells; a damaged glyph shows here.
TEST(Fonts, TextScreenShowsTheGlyphsOfTheFixture) {
  // A picture missing from the file comes back empty from the map, and the checks below stop the
  // test before its rows are indexed.
  const GlyphPicture picture = ReadGlyphPictures()["text"];
  ASSERT_FALSE(picture.Codes.empty());
  ASSERT_EQ(picture.Rows.size(), 16u);
  SetVideoMode(TextMode);
  // The cursor is hidden because its pixels would count as lit and are not in the picture.
  SetCursorShape(CursorHiddenStart, 0);
  for (size_t i = 0; i < picture.Codes.size(); ++i) {
    WriteTextCell(static_cast<int>(i), 0, static_cast<uint8_t>(picture.Codes[i]), 0x07);
  }
  // A font row has 8 pixels but a cell is 9 wide, so the picture also fixes what the ninth column
  // shows.
  const std::vector<std::string> shown =
      PresentedRows(static_cast<int>(picture.Codes.size()) * 9, 16);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(shown[y], picture.Rows[y]) << "scan line " << y;
}

// The graphics screen shows the 8x14 font in 8 x 14 cells.
TEST(Fonts, GraphicsScreenShowsTheGlyphsOfTheFixture) {
  const GlyphPicture picture = ReadGlyphPictures()["graphics"];
  ASSERT_FALSE(picture.Codes.empty());
  ASSERT_EQ(picture.Rows.size(), 14u);
  SetVideoMode(GraphicsMode);
  PrintAt(picture.Codes, 0, 0, 15, 0, 0);
  const std::vector<std::string> shown =
      PresentedRows(static_cast<int>(picture.Codes.size()) * 8, 14);
  // Comparing whole scan lines prints both strings on a failure, which shows where the glyph
  // differs.
  for (int y = 0; y < 14; ++y) EXPECT_EQ(shown[y], picture.Rows[y]) << "scan line " << y;
}

}  // namespace
