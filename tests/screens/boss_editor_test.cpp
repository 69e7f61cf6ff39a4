// The boss-screen editor driven key by key on a text screen that shows the stored image.
#include "screens/boss_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/key_dispatch.h"
#include "game/players.h"
#include "pc/video/video.h"
#include "screens/boss_screen.h"
#include "screens/boss_screen_image.h"
#include "support/case_names.h"
#include "support/fake_host.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

// One key as the keyboard gives it: a character, or 0 and a scan code.
struct Key {
  // 0 marks an extended key, and only then does Scan count.
  uint8_t Character;
  uint8_t Scan;
};

constexpr Key Esc{27, 0}, Enter{13, 0}, Backspace{8, 0}, Tab{9, 0};
constexpr Key Up{0, 72}, Down{0, 80}, Left{0, 75}, Right{0, 77}, Home{0, 71}, End{0, 79},
    Del{0, 83}, F1{0, 59}, PgUp{0, 73}, Ins{0, 82};

std::vector<Key> Text(const std::string& text) {
  std::vector<Key> keys;
  // The unsigned loop variable keeps codes above 127 as they are and lets them fit the uint8_t
  // without a narrowing conversion.
  for (unsigned char c : text) keys.push_back({c, 0});
  return keys;
}

std::vector<Key> Repeat(Key key, int times) {
  return std::vector<Key>(static_cast<size_t>(times), key);
}

// The first list is taken by value and extended, so the caller's own list stays as it was.
std::vector<Key> Then(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Attributes by letter: y is the editor's own yellow on black; the others only ever come from
// the test's own text, so a cell that shows them was moved there with its attribute.
uint8_t AttributeOf(char letter) {
  switch (letter) {
    case 'y':
      return 14;
    case 'r':
      return 0x4C;
    case 'g':
      return 0x2A;
    case 'b':
      return 0x1F;
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a value must still be
  // returned.
  ADD_FAILURE() << "no attribute letter " << letter;
  return 0;
}

// A row of the edit window: its text from column 1 and the attribute letters of those cells.
// A single letter stands for every cell of the text; the cells after the text are blanks in y.
struct EditRow {
  // Counted from 1 inside the edit window, not on the screen.
  int Row;
  std::string Text;
  std::string Colours;
};

using Cells = std::array<uint8_t, TextColumns * TextRows * 2>;

// Writes the full width of the window row, so whatever the row held before is gone, also behind a
// short text.
void PutRow(Cells& cells, const EditRow& r) {
  for (int x = 1; x <= BossEditColumns; ++x) {
    const size_t i = static_cast<size_t>(x - 1);
    const uint8_t ch = i < r.Text.size() ? static_cast<uint8_t>(r.Text[i]) : ' ';
    char letter = 'y';
    // With more than one letter there must be one for each character of the text; at() throws if
    // the list is too short.
    if (i < r.Text.size()) letter = r.Colours.size() == 1 ? r.Colours[0] : r.Colours.at(i);
    // Window row r lies on screen row r + 2 counted from 0, and window column x on screen column
    // x, because screen column 0 is left of the window. Row 5, column 1 is therefore cell 7 *
    // TextColumns + 1, and each cell takes two bytes, the character and then its attribute.
    const size_t cell = static_cast<size_t>((r.Row + 2) * TextColumns + x) * 2;
    cells[cell] = ch;
    cells[cell + 1] = AttributeOf(letter);
  }
}

// The two numbers stand on screen row 2, above the window, the row number first. The blank after
// each belongs to what is expected: when 10 becomes 9, it has to wipe out the second digit.
void PutStatus(Cells& cells, int column, int row) {
  auto put = [&cells](int at, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      cells[(2 * TextColumns + at + i) * 2] = static_cast<uint8_t>(text[i]);
      cells[(2 * TextColumns + at + i) * 2 + 1] = 7;
    }
  };
  put(12, std::to_string(row) + " ");
  put(22, std::to_string(column) + " ");
}

// A screen row as characters (frame and other non-ASCII as #), each over its attribute in hex.
std::string Dump(const Cells& cells, int row) {
  std::string chars, colours;
  for (int c = 0; c < TextColumns; ++c) {
    const uint8_t ch = cells[(row * TextColumns + c) * 2];
    chars += ch >= 32 && ch < 127 ? static_cast<char>(ch) : '#';
    // The blank makes a character as wide as its two hex digits, so both lines stay aligned.
    chars += ' ';
    // Two hex digits and the terminating zero.
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", cells[(row * TextColumns + c) * 2 + 1]);
    colours += hex;
  }
  return chars + "\n" + colours;
}

class BossEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVideoMode(TextMode | KeepMemoryBit);
    InitTextWriter();
    ResetConsole();
    // The image goes in last, so it replaces whatever the calls above leave in the text cells.
    Video.Text = BossScreen;
  }

  // The rows and the cursor position must be in place before OpenBossEditor, which takes up the
  // screen and the position it finds.
  void Open(int column, int row, const std::vector<EditRow>& rows) {
    for (const EditRow& r : rows) PutRow(Video.Text, r);
    BossCursorColumn = static_cast<uint8_t>(column);
    BossCursorRow = static_cast<uint8_t>(row);
    OpenBossEditor();
  }

  // Queues the keys and Esc, and edits until Esc.
  void Press(const std::vector<Key>& keys) {
    for (const Key& k : keys) {
      fake.Host.Keys.push_back(k.Character);
      // The scan code follows its 0 as a second byte in the queue; a plain character is queued
      // alone, and its Scan is dropped.
      if (k.Character == 0) fake.Host.Keys.push_back(k.Scan);
    }
    // EditBossText returns only on Esc, so without this key it would go on asking for more.
    fake.Host.Keys.push_back(Esc.Character);
    EditBossText();
  }

  // Starts from the stored image and not from the screen, so a row filled before the keys must be
  // named again if it is to remain. Rows that are not named are expected as the image has them.
  static Cells Expected(int column, int row, const std::vector<EditRow>& rows) {
    Cells cells = BossScreen;
    for (const EditRow& r : rows) PutRow(cells, r);
    PutStatus(cells, column, row);
    return cells;
  }

  // Compares row by row, so a failure names the screen row and prints both versions of it.
  static void ExpectScreen(const Cells& expected) {
    for (int r = 0; r < TextRows; ++r)
      EXPECT_EQ(Dump(Video.Text, r), Dump(expected, r)) << "screen row " << r;
  }

  // The console counts from 1 inside the window, while Video counts screen cells from 0. The
  // columns agree because the window starts at screen column 1; window row 1 is screen row 3.
  static void ExpectCursor(int column, int row) {
    EXPECT_EQ(ConsoleColumn(), column);
    EXPECT_EQ(ConsoleRow(), row);
    EXPECT_EQ(Video.CursorColumn, column);
    EXPECT_EQ(Video.CursorRow, row + 2);
  }

  FakeHostScope fake;
};

// One run of the editor: the rows and cursor at the start, the keys without the closing Esc, and
// the rows and cursor expected at the end.
struct EditCase {
  const char* Name;
  int Column;
  int Row;
  std::vector<EditRow> Before;
  std::vector<Key> Keys;
  std::vector<EditRow> After;
  int EndColumn;
  int EndRow;
};

// Exactly one full row of the window, from a to z over and over, so that a shift by one column
// shows. It must stay above EditCases, which reads it while the globals of this file are set up in
// order.
const std::string Alphabet77 = [] {
  std::string s;
  for (int i = 0; i < 77; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}();

// Enter at column 5 of "abcdefgh" leaves "abcd" and takes "efgh" down with its attributes; the
// rows below move down one, and the text of row 18 is lost. Joining works the other way but writes
// the joined text in the editor's yellow: a row of 70 has room for 7 more, so "0123456" is kept
// and "789ABC" is lost. On row 18, typing from column 70 stores a to g in columns 70 to 76; then
// the cursor stays at 77 and the remaining letters are dropped.
const std::vector<EditCase> EditCases = {
    {"EnterSplitsRow3InTheMiddle",
     5,
     3,
     {{3, "abcdefgh", "r"}, {4, "ijk", "g"}, {17, "seventeen", "b"}, {18, "lost", "r"}},
     {Enter},
     {{3, "abcd", "r"}, {4, "efgh", "r"}, {5, "ijk", "g"}, {18, "seventeen", "b"}},
     1,
     4},
    {"EnterAtColumn1MovesTheWholeRowDown",
     1,
     7,
     {{7, "whole", "g"}},
     {Enter},
     {{8, "whole", "g"}},
     1,
     8},
    {"EnterOnRow18OnlyGoesToColumn1",
     3,
     18,
     {{18, "abc", "r"}},
     {Enter},
     {{18, "abc", "r"}},
     1,
     18},
    {"EnterAtTheLastCellDoesNothing",
     77,
     18,
     {{18, "abc", "r"}},
     {Enter},
     {{18, "abc", "r"}},
     77,
     18},
    {"DeleteAtTheEndOfRow5PullsRow6UpCutAfterColumn77",
     1,
     5,
     {{5, std::string(70, 'a'), "r"},
      {6, "0123456789ABC", "g"},
      {7, "next", "b"},
      {18, "last", "r"}},
     {End, Del},
     {{5, std::string(70, 'a') + "0123456", std::string(70, 'r') + "yyyyyyy"},
      {6, "next", "b"},
      {17, "last", "r"}},
     71,
     5},
    {"DeleteTakesTheCharacterAtTheCursor",
     3,
     5,
     {{5, "abcdef", "rrgrrr"}, {6, "below", "g"}},
     {Del},
     {{5, "abdef", "rrrrr"}, {6, "below", "g"}},
     3,
     5},
    {"DeleteBeyondTheTextDoesNotJoin",
     10,
     5,
     {{5, "abc", "r"}, {6, "def", "g"}},
     {Del},
     {{5, "abc", "r"}, {6, "def", "g"}},
     10,
     5},
    {"DeleteAtTheEndOfAFullRowTakesItsLastCharacter",
     1,
     9,
     {{9, Alphabet77, "r"}, {10, "stays", "g"}},
     {End, Del},
     {{9, Alphabet77.substr(0, 76), "r"}, {10, "stays", "g"}},
     77,
     9},
    {"DeleteAtTheEndOfRow18DoesNothing",
     4,
     18,
     {{17, "up", "g"}, {18, "abc", "r"}},
     {Del},
     {{17, "up", "g"}, {18, "abc", "r"}},
     4,
     18},
    {"BackspaceAtColumn1OfRow6JoinsItOntoRow5",
     1,
     6,
     {{5, "hello", "r"}, {6, "world", "g"}, {7, "x", "b"}},
     {Backspace},
     {{5, "helloworld", "rrrrryyyyy"}, {6, "x", "b"}},
     6,
     5},
    {"BackspaceOntoAFullRowTakesItsLastCharacter",
     1,
     6,
     {{5, Alphabet77, "r"}, {6, "world", "g"}},
     {Backspace},
     {{5, Alphabet77.substr(0, 76), "r"}, {6, "world", "g"}},
     77,
     5},
    {"BackspaceInARowPullsTheRestLeft",
     4,
     4,
     {{4, "abcdef", "rrrgbb"}},
     {Backspace},
     {{4, "abdef", "rrgbb"}},
     3,
     4},
    {"BackspaceAtTheFirstCellDoesNothing",
     1,
     1,
     {{1, "first", "r"}},
     {Backspace},
     {{1, "first", "r"}},
     1,
     1},
    {"TypingIntoAFullRowPushesOutColumn77",
     1,
     2,
     {{2, Alphabet77, "r"}, {3, "next", "g"}},
     Text("XY"),
     {{2, "XY" + Alphabet77.substr(0, 75), "yy" + std::string(75, 'r')}, {3, "next", "g"}},
     3,
     2},
    {"TypingInTheLastColumnGoesOnInTheNextRow",
     76,
     5,
     {},
     Text("abc"),
     {{5, std::string(75, ' ') + "ab", "y"}, {6, "c", "y"}},
     2,
     6},
    {"TypingOnRow18StopsAtColumn76",
     70,
     18,
     {{17, "above", "g"}},
     Text("abcdefghij"),
     {{17, "above", "g"}, {18, std::string(69, ' ') + "abcdefg", "y"}},
     77,
     18},
    {"EndOnABlankRowGoesToColumn1", 40, 7, {}, {End}, {}, 1, 7},
    {"EndGoesAfterTheLastCharacter", 1, 7, {{7, "ab  cd", "r"}}, {End}, {{7, "ab  cd", "r"}}, 7, 7},
    {"EndOnARowReachingColumn76GoesToColumn77",
     1,
     8,
     {{8, Alphabet77.substr(0, 76), "r"}},
     {End},
     {{8, Alphabet77.substr(0, 76), "r"}},
     77,
     8},
    {"EndOnAFullRowGoesToColumn77",
     1,
     8,
     {{8, Alphabet77, "r"}},
     {End},
     {{8, Alphabet77, "r"}},
     77,
     8},
    {"HomeGoesToColumn1", 50, 12, {{12, "text", "r"}}, {Home}, {{12, "text", "r"}}, 1, 12},
    {"CursorKeysStopAtTheTopLeft", 1, 1, {}, {Up, Left}, {}, 1, 1},
    {"CursorKeysStopAtTheBottomRight", 77, 18, {}, {Down, Right}, {}, 77, 18},
    {"CursorKeysMoveBeyondTheText",
     1,
     1,
     {{1, "ab", "r"}},
     Then(Repeat(Right, 30), Repeat(Down, 20)),
     {{1, "ab", "r"}},
     31,
     18},
    {"StatusNumbersShrinkFrom12To9", 12, 12, {}, Then(Repeat(Left, 3), Repeat(Up, 3)), {}, 9, 9},
    {"TabAndOtherExtendedKeysChangeNothing",
     5,
     7,
     {{7, "abc", "r"}},
     {Tab, F1, PgUp, Ins},
     {{7, "abc", "r"}},
     5,
     7},
    {"ControlCharactersAreStoredAsCharacters",
     1,
     3,
     {},
     Text("\x07\x0A"),
     {{3, "\x07\x0A", "y"}},
     3,
     3},
};

void PrintRows(const std::vector<EditRow>& rows, std::ostream* os) {
  *os << "{";
  for (size_t i = 0; i < rows.size(); ++i)
    *os << (i == 0 ? "" : ", ") << "row " << rows[i].Row << " " << Quoted(rows[i].Text) << " in "
        << rows[i].Colours;
  *os << "}";
}

// GoogleTest finds this by its name and parameter type and uses it to describe a case; it has to
// stay in the namespace of EditCase for that.
void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.Name << " {from " << c.Column << "," << c.Row << ", rows ";
  PrintRows(c.Before, os);
  *os << ", keys";
  for (const Key& k : c.Keys) {
    // The braces around the code turn the uint8_t into an int; otherwise the stream would print it
    // as a character.
    if (k.Character != 0)
      *os << " " << int{k.Character};
    else
      *os << " 0:" << int{k.Scan};
  }
  *os << ", then rows ";
  PrintRows(c.After, os);
  *os << " and the cursor at " << c.EndColumn << "," << c.EndRow << "}";
}

class BossEditorCases : public BossEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(BossEditorCases, LeavesTheExpectedScreen) {
  const EditCase& c = GetParam();
  Open(c.Column, c.Row, c.Before);
  Press(c.Keys);
  ExpectScreen(Expected(c.EndColumn, c.EndRow, c.After));
  ExpectCursor(c.EndColumn, c.EndRow);
  // Keys that do nothing, and control characters such as 7, must not sound the bell.
  EXPECT_EQ(fake.Host.Bells, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, BossEditorCases, ::testing::ValuesIn(EditCases), CaseName<EditCase>);

TEST_F(BossEditorTest, StatusAndCursorFollowEveryKey) {
  Open(1, 1, {});
  // The q is typed at column 2 of row 2, so End stays at 3, just behind it. Enter there opens row
  // 3, and Backspace joins that blank row back, which returns the cursor to column 3. Del at
  // column 1 then removes the blank before the q.
  const std::vector<std::pair<Key, std::pair<int, int>>> steps = {
      {Down, {1, 2}},      {Right, {2, 2}}, {Text("q")[0], {3, 2}}, {End, {3, 2}}, {Enter, {1, 3}},
      {Backspace, {3, 2}}, {Home, {1, 2}},  {Del, {1, 2}},          {Tab, {1, 2}},
  };
  for (const auto& [key, at] : steps) {
    EXPECT_TRUE(BossEditorKey(key.Character, key.Scan));
    // These steps call BossEditorKey directly instead of running EditBossText, so the status has
    // to be refreshed by hand before it is compared.
    ShowBossStatus();
    const Cells expected = Expected(at.first, at.second, {});
    // Only the status row is compared, because the typed q is not among the expected rows.
    EXPECT_EQ(Dump(Video.Text, 2), Dump(expected, 2));
    ExpectCursor(at.first, at.second);
    // Two scan lines at the bottom of the 16-line cell.
    EXPECT_EQ(Video.CursorStart, 14);
    EXPECT_EQ(Video.CursorEnd, 15);
  }
  // False is the sign to stop, which Esc alone gives among the keys tried here.
  EXPECT_FALSE(BossEditorKey(Esc.Character, Esc.Scan));
}

TEST_F(BossEditorTest, EscStillUpdatesTheStatus) {
  Open(30, 10, {{10, "kept", "r"}});
  Press({});
  ExpectScreen(Expected(30, 10, {{10, "kept", "r"}}));
  ExpectCursor(30, 10);
  // The queued Esc was taken from the keyboard and not left for the next reader.
  EXPECT_TRUE(fake.Host.Keys.empty());
}

TEST_F(BossEditorTest, KeysGoIntoTheSharedKeyVariables) {
  Open(1, 1, {});
  // Neither value can be left by the keys below, so a variable that the editor does not set would
  // show.
  LastChar = 255;
  CurrentKey = "  ";
  // The scan code of Left is read with its 0 and not typed as "K".
  Press(Then(Text("a"), {Left}));
  ExpectScreen(Expected(1, 1, {{1, "a", "y"}}));
  // Esc is read through the same variables, so they hold it at the end and not the a or the Left
  // before it.
  EXPECT_EQ(LastChar, 27);
  EXPECT_EQ(CurrentKey, "\x1B");
}

TEST_F(BossEditorTest, LowerCaseIsTypedAsItIs) {
  Open(1, 1, {});
  Press(Text("aZ"));
  ExpectScreen(Expected(3, 1, {{1, "aZ", "y"}}));
}

// Random keys from the editor's whole repertoire never touch a cell outside the edit window
// except the two status numbers, and the cursor never leaves the window.
TEST_F(BossEditorTest, RandomKeysStayInsideTheEditWindow) {
  // Esc is left out because it would end the editing. Besides the editing keys there are extended
  // keys without a function and characters such as 7, 10 and 255, which must be stored like any
  // others.
  const std::vector<Key> repertoire = {
      Enter, Backspace, Tab,     Up,     Down,    Left,     Right,     Home,     End,     Del,
      F1,    PgUp,      {0, 81}, {7, 0}, {10, 0}, {255, 0}, {0x8E, 0}, {'x', 0}, {' ', 0}};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    // Puts the stored image back for each seed; otherwise the text of the run before would still
    // be there.
    SetUp();
    std::vector<EditRow> rows;
    // Fills every other row with a text that grows downwards, from 9 characters in row 1 to 73 in
    // row 17, so splits and joins meet both blank and nearly full rows.
    for (int r = 1; r <= BossEditRows; r += 2)
      rows.push_back({r, Alphabet77.substr(0, static_cast<size_t>(r * 4 + 5)), "r"});
    // The start moves with the seed, from column 8, row 4 to column 29, row 16.
    Open(1 + static_cast<int>(seed) * 7, static_cast<int>(seed) * 4, rows);
    std::mt19937 random(seed);
    // The range is twice the size of the repertoire: numbers in the upper half stand for a typed
    // character, so about half of the keys are text and rows can fill up.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(repertoire.size()) * 2 - 1);
    std::uniform_int_distribution<int> letter('A', 'z');
    for (int step = 0; step < 4000; ++step) {
      const int n = pick(random);
      Key key = n < static_cast<int>(repertoire.size())
                    ? repertoire[n]
                    : Key{static_cast<uint8_t>(letter(random)), 0};
      ASSERT_TRUE(BossEditorKey(key.Character, key.Scan));
      ShowBossStatus();
      const int x = ConsoleColumn();
      const int y = ConsoleRow();
      ASSERT_TRUE(x >= 1 && x <= BossEditColumns && y >= 1 && y <= BossEditRows)
          << "seed " << seed << " step " << step << " at " << x << "," << y;
      // The window's own cells are overwritten with the expected ones below, so the comparison
      // sees only what lies outside it. The status numbers are expected to match the cursor just
      // read.
      Cells outside = Video.Text;
      Cells expected = BossScreen;
      PutStatus(expected, x, y);
      for (int r = 1; r <= BossEditRows; ++r)
        for (int c = 1; c <= BossEditColumns; ++c)
          for (int b = 0; b < 2; ++b) {
            const size_t i = static_cast<size_t>(((r + 2) * TextColumns + c) * 2 + b);
            outside[i] = expected[i];
          }
      // ASSERT ends the test at the first bad step, so the message names the seed and the step
      // that did it.
      ASSERT_EQ(outside, expected) << "seed " << seed << " step " << step;
      ASSERT_EQ(Video.CursorColumn, x);
      ASSERT_EQ(Video.CursorRow, y + 2);
    }
  }
  EXPECT_EQ(fake.Host.Bells, 0);
}

}  // namespace
