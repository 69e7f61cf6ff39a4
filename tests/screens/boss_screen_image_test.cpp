/*
 * Checks a stored 80 by 25 text screen, held as a flat array of character and attribute bytes,
 * against the layout the editor page should have. CharAt and AttrAt do the addressing, and the
 * other checks read the image through them, apart from the last test, which walks the raw bytes.
 * The Words table serves twice: its entries must stand at their columns, and the remaining cells
 * of the text rows must be blank. The tests only read the image, so they can run in any order.
 */
#include "screens/boss_screen_image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A cell is two bytes, character first, so row 2 column 12 lies at (2 * 80 + 12) * 2 = 344 and its
// attribute at 345. Nothing checks the range: row must be 0 to 24 and column 0 to 79.
uint8_t CharAt(int row, int column) {
  return BossScreen[(row * 80 + column) * 2];
}
uint8_t AttrAt(int row, int column) {
  return BossScreen[(row * 80 + column) * 2 + 1];
}

std::string TextAt(int row, int column, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>(CharAt(row, column + int(i)));
  return text;
}

// An attribute is background * 16 + foreground: 30 is 1 * 16 + 14, yellow on blue, and 62 is 3 *
// 16 + 14, yellow on cyan.
constexpr uint8_t GreyOnBlue = 23, LightCyanOnBlue = 27, YellowOnBlue = 30, CyanOnBlack = 3,
                  YellowOnCyan = 62, GreyOnBlack = 7, YellowOnBlack = 14, CyanOnBlue = 19;

// Code page 437 frame characters.
constexpr uint8_t DoubleTopLeft = 213, DoubleHorizontal = 205, DoubleTopRight = 184, Vertical = 179,
                  TeeRight = 195, Horizontal = 196, TeeLeft = 180, BottomLeft = 192,
                  BottomRight = 217;

struct Word {
  int Row;
  int Column;
  const char* Text;
};

// Every text of the screen at its column; all other cells of rows 0, 2 and 24 are blanks.
constexpr Word Words[] = {
    {0, 4, "File"},
    {0, 12, "Edit"},
    {0, 20, "Run"},
    {0, 27, "Compile"},
    {0, 38, "Options"},
    {0, 49, "Debug"},
    {0, 58, "Break/watch"},
    {1, 37, " Edit "},
    {21, 36, " Watch "},
    {2, 7, "Line 1"},
    {2, 18, "Col 1"},
    {2, 26, "Insert Indent"},
    {2, 49, "Unindent * A:NONAME.PAS"},
    {24, 1, "F1-Help"},
    {24, 10, "F5-Zoom"},
    {24, 19, "F6-Switch"},
    {24, 30, "F7-Trace"},
    {24, 40, "F8-Step"},
    {24, 49, "F9-Make"},
    {24, 58, "F10-Menu"},
};

TEST(BossScreenImage, WordsStandAtTheirColumns) {
  for (const Word& w : Words)
    EXPECT_EQ(TextAt(w.Row, w.Column, std::string(w.Text).size()), w.Text)
        << "row " << w.Row << " column " << w.Column;
  // The status numbers are rewritten in place by the editor.
  EXPECT_EQ(CharAt(2, 12), '1');
  EXPECT_EQ(CharAt(2, 22), '1');
}

TEST(BossScreenImage, TextRowsAreBlankOutsideTheirWords) {
  for (int row : {0, 2, 24}) {
    std::string expected(80, ' ');
    if (row == 2) expected[0] = expected[79] = static_cast<char>(Vertical);
    // Each word replaces as many blanks as it has letters, so the expected row stays 80 characters
    // long.
    for (const Word& w : Words)
      if (w.Row == row) expected.replace(w.Column, std::string(w.Text).size(), w.Text);
    EXPECT_EQ(TextAt(row, 0, 80), expected) << "row " << row;
  }
}

TEST(BossScreenImage, FrameIsClosedOnEveryRow) {
  const auto horizontalRow = [](int row, uint8_t left, uint8_t line, uint8_t right, int gapFrom,
                                const std::string& gap) {
    for (int c = 0; c < 80; ++c) {
      uint8_t expected = line;
      if (c == 0) expected = left;
      if (c == 79) expected = right;
      // Tested last so that the caption wins over the line character. With an empty gap the range
      // is empty and gapFrom has no effect.
      if (c >= gapFrom && c < gapFrom + int(gap.size())) expected = uint8_t(gap[c - gapFrom]);
      EXPECT_EQ(CharAt(row, c), expected) << "row " << row << " column " << c;
    }
  };
  horizontalRow(1, DoubleTopLeft, DoubleHorizontal, DoubleTopRight, 37, " Edit ");
  horizontalRow(21, TeeRight, Horizontal, TeeLeft, 36, " Watch ");
  horizontalRow(23, BottomLeft, Horizontal, BottomRight, 0, "");
  for (int row = 3; row <= 22; ++row) {
    // Row 21 is the divider between the two areas and was checked above with its own characters.
    if (row == 21) continue;
    horizontalRow(row, Vertical, ' ', Vertical, 0, "");
  }
}

TEST(BossScreenImage, MenuBarAndKeyLineColours) {
  for (int c = 0; c < 80; ++c) {
    // The first letter of each menu word stands out; the margin before the first word is grey.
    uint8_t menu = YellowOnBlue;
    if (c < 4) menu = GreyOnBlue;
    // Column 0 is blank, so the first condition fails there and column -1 is not read. The w of
    // Break/watch follows a slash, not a blank, and stays yellow.
    if (CharAt(0, c) != ' ' && CharAt(0, c - 1) == ' ') menu = LightCyanOnBlue;
    EXPECT_EQ(AttrAt(0, c), menu) << "row 0 column " << c;

    // A key name is the part of a word before its hyphen.
    uint8_t keys = YellowOnBlue;
    if (c == 0) keys = CyanOnBlue;
    int start = c;
    while (start > 0 && CharAt(24, start - 1) != ' ') --start;
    // The text from the start of the word up to this cell decides: in F10-Menu column 60 gives
    // F10, a key name, while column 62 gives F10-M and stays yellow.
    if (CharAt(24, c) != ' ' && CharAt(24, c) != '-' &&
        TextAt(24, start, c - start + 1).find('-') == std::string::npos)
      keys = LightCyanOnBlue;
    EXPECT_EQ(AttrAt(24, c), keys) << "row 24 column " << c;
  }
  // The key names as the layout gives them.
  for (auto [first, last] :
       {std::pair{1, 2}, {10, 11}, {19, 20}, {30, 31}, {40, 41}, {49, 50}, {58, 60}})
    for (int c = first; c <= last; ++c) EXPECT_EQ(AttrAt(24, c), LightCyanOnBlue) << c;
  for (int c : {4, 12, 20, 27, 38, 49, 58}) EXPECT_EQ(AttrAt(0, c), LightCyanOnBlue) << c;
}

TEST(BossScreenImage, FrameAndAreaColours) {
  for (int row = 1; row <= 23; ++row)
    for (int c = 0; c < 80; ++c) {
      // Starts with the frame colour; the conditions below override it for the captions and the
      // inner columns 1 to 78, so columns 0 and 79 keep it.
      uint8_t expected = CyanOnBlack;
      const bool inside = c >= 1 && c <= 78;
      if (row == 1 && c >= 37 && c <= 42) expected = YellowOnCyan;
      if (row == 2 && inside) expected = GreyOnBlack;
      if (row >= 3 && row <= 20 && inside) expected = YellowOnBlack;
      if (row == 21 && c >= 36 && c <= 42) expected = YellowOnBlack;
      EXPECT_EQ(AttrAt(row, c), expected) << "row " << row << " column " << c;
    }
}

TEST(BossScreenImage, NoCellBlinksAndEveryCellHoldsACharacter) {
  for (int cell = 0; cell < 2000; ++cell) {
    // Bit 7 of a text attribute makes the cell blink where blinking is enabled, so the image must
    // leave it clear.
    EXPECT_EQ(BossScreen[cell * 2 + 1] & 0x80, 0) << "cell " << cell;
    EXPECT_NE(BossScreen[cell * 2], 0) << "cell " << cell;
  }
}

}  // namespace
