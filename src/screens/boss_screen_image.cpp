/*
 * Builds the boss screen's text image while compiling, so the program only has to copy finished
 * bytes. The picture is kept as two parts: RowTexts holds the characters as readable UTF-8, and
 * the RowColours constants hold the attributes. DecodeRow turns a row into code page 437 bytes,
 * ColoursOfRow picks its colours, and BuildBossScreen interleaves the two into character and
 * attribute pairs. A row that does not decode to exactly 80 known characters stops the build.
 */
#include "screens/boss_screen_image.h"

#include <string_view>

namespace {

// Text attributes: background * 16 + foreground.
constexpr uint8_t GreyOnBlue = 23;
constexpr uint8_t LightCyanOnBlue = 27;
constexpr uint8_t YellowOnBlue = 30;
constexpr uint8_t CyanOnBlue = 19;
constexpr uint8_t CyanOnBlack = 3;
// Worked out as 3 * 16 + 14: cyan behind, yellow in front.
constexpr uint8_t YellowOnCyan = 62;
constexpr uint8_t GreyOnBlack = 7;
constexpr uint8_t YellowOnBlack = 14;

// Every row is 80 characters; the build below refuses any other length.
// clang-format off
constexpr std::u8string_view RowTexts[BossScreenRows] = {
  //          1         2         3         4         5         6         7
  //0123456789012345678901234567890123456789012345678901234567890123456789012345678
    u8"    File    Edit    Run    Compile    Options    Debug    Break/watch           ",
    u8"╒════════════════════════════════════ Edit ════════════════════════════════════╕",
    u8"│      Line 1     Col 1   Insert Indent          Unindent * A:NONAME.PAS       │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"│                                                                              │",
    u8"├─────────────────────────────────── Watch ────────────────────────────────────┤",
    u8"│                                                                              │",
    u8"└──────────────────────────────────────────────────────────────────────────────┘",
    u8" F1-Help  F5-Zoom  F6-Switch  F7-Trace  F8-Step  F9-Make  F10-Menu              ",
};
// clang-format on

// A row's colours: one attribute for the whole row, then runs that override it.
struct AttributeRun {
  int First;
  int Last;
  uint8_t Attribute;
};

// Only the first RunCount runs count. The unused ones are filled with zeros, which would read as a
// run over column 0 with attribute 0, so RunCount must be changed together with the list.
struct RowColours {
  uint8_t Base;
  AttributeRun Runs[9];
  int RunCount;
};

// The single-cell runs sit on the first letter of each menu word, such as column 12 for the E of
// Edit. Moving a word in RowTexts means moving its run here too.
constexpr RowColours MenuBar = {YellowOnBlue,
                                {{0, 3, GreyOnBlue},
                                 {4, 4, LightCyanOnBlue},
                                 {12, 12, LightCyanOnBlue},
                                 {20, 20, LightCyanOnBlue},
                                 {27, 27, LightCyanOnBlue},
                                 {38, 38, LightCyanOnBlue},
                                 {49, 49, LightCyanOnBlue},
                                 {58, 58, LightCyanOnBlue}},
                                8};
// Columns 37 to 42 are the word Edit with the blank on either side of it.
constexpr RowColours EditTitle = {CyanOnBlack, {{37, 42, YellowOnCyan}}, 1};
constexpr RowColours StatusLine = {CyanOnBlack, {{1, 78, GreyOnBlack}}, 1};
// Columns 1 to 78 lie inside the frame, whose edges in columns 0 and 79 keep the base colour. The
// inner attribute equals BossEditAttribute, so typed characters match the cells already there.
constexpr RowColours EditArea = {CyanOnBlack, {{1, 78, YellowOnBlack}}, 1};
constexpr RowColours WatchTitle = {CyanOnBlack, {{36, 42, YellowOnBlack}}, 1};
constexpr RowColours Frame = {CyanOnBlack, {}, 0};
// The runs cover the key names, F1 to F10, and leave the words after them in the base colour. F10
// needs three columns, 58 to 60.
constexpr RowColours KeyLine = {YellowOnBlue,
                                {{0, 0, CyanOnBlue},
                                 {1, 2, LightCyanOnBlue},
                                 {10, 11, LightCyanOnBlue},
                                 {19, 20, LightCyanOnBlue},
                                 {30, 31, LightCyanOnBlue},
                                 {40, 41, LightCyanOnBlue},
                                 {49, 50, LightCyanOnBlue},
                                 {58, 60, LightCyanOnBlue}},
                                8};

// Rows count from 0. Rows 3 to 20 are the 18 rows of the edit window; 22 and 23 are the row under
// the watch title and the bottom edge.
constexpr const RowColours& ColoursOfRow(int row) {
  if (row == 0) return MenuBar;
  if (row == 1) return EditTitle;
  if (row == 2) return StatusLine;
  if (row <= 20) return EditArea;
  if (row == 21) return WatchTitle;
  if (row <= 23) return Frame;
  return KeyLine;
}

// The frame characters in code page 437.
struct FrameChar {
  char32_t Unicode;
  uint8_t Code;
};
constexpr FrameChar FrameChars[] = {{U'╒', 213}, {U'═', 205}, {U'╕', 184}, {U'│', 179}, {U'├', 195},
                                    {U'─', 196}, {U'┤', 180}, {U'└', 192}, {U'┘', 217}};

// 0 for a character the screen does not use.
constexpr uint8_t Cp437Of(char32_t c) {
  // Printable ASCII has the same codes in code page 437, so only the frame characters need the
  // table.
  if (c >= 32 && c < 127) return static_cast<uint8_t>(c);
  for (const FrameChar& f : FrameChars)
    if (f.Unicode == c) return f.Code;
  return 0;
}

struct DecodedRow {
  uint8_t Chars[BossScreenColumns]{};
  int Length = 0;
  bool Valid = true;
};

// Row texts hold ASCII and three-byte UTF-8 sequences only.
constexpr DecodedRow DecodeRow(std::u8string_view text) {
  DecodedRow row;
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = text[pos];
    if (c >= 0x80) {
      // Accepts only the lead byte of a three-byte sequence, and only if both following bytes are
      // still within the text.
      if ((c & 0xF0) != 0xE0 || pos + 2 >= text.size()) {
        row.Valid = false;
        return row;
      }
      // Joins 4, 6 and 6 payload bits: the bytes E2 95 90 give 0x2000 + 0x540 + 0x10 = 0x2550, the
      // double horizontal line, which becomes code 205.
      c = ((c & 0x0F) << 12) | ((text[pos + 1] & 0x3F) << 6) | (text[pos + 2] & 0x3F);
      pos += 3;
    } else {
      ++pos;
    }
    // The length is tested before the store below, so an 81st character makes the row invalid
    // instead of being written past the end of Chars.
    if (row.Length == BossScreenColumns || Cp437Of(c) == 0) {
      row.Valid = false;
      return row;
    }
    row.Chars[row.Length++] = Cp437Of(c);
  }
  // A row that is too short passes the loop without complaint and is caught here.
  row.Valid = row.Valid && row.Length == BossScreenColumns;
  return row;
}

constexpr bool AllRowsValid() {
  for (const auto& text : RowTexts)
    if (!DecodeRow(text).Valid) return false;
  return true;
}
static_assert(AllRowsValid(), "every row of the boss screen is 80 known characters");

constexpr std::array<uint8_t, BossScreenBytes> BuildBossScreen() {
  std::array<uint8_t, BossScreenBytes> image{};
  for (int row = 0; row < BossScreenRows; ++row) {
    // Valid is not looked at again, because the static_assert above has already checked the same
    // texts.
    const DecodedRow decoded = DecodeRow(RowTexts[row]);
    const RowColours& colours = ColoursOfRow(row);
    for (int column = 0; column < BossScreenColumns; ++column) {
      // Starts from the row's base colour; where runs overlap, the later one in the list wins.
      uint8_t attribute = colours.Base;
      for (int i = 0; i < colours.RunCount; ++i)
        if (column >= colours.Runs[i].First && column <= colours.Runs[i].Last)
          attribute = colours.Runs[i].Attribute;
      // Two bytes per cell, row after row: row 1, column 37 starts at (80 + 37) * 2 = 234, with
      // the blank before Edit there and its attribute 62 at 235.
      const int cell = (row * BossScreenColumns + column) * 2;
      image[cell] = decoded.Chars[column];
      image[cell + 1] = attribute;
    }
  }
  return image;
}

}  // namespace

// With constinit the image is complete before any code runs, so BossText in boss_screen.cpp can be
// initialised from it whatever order the source files are initialised in.
constinit const std::array<uint8_t, BossScreenBytes> BossScreen = BuildBossScreen();
