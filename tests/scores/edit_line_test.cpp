/*
 * Drives EditLine with scripted keys and checks the text it leaves, the cells it writes and the
 * cursor it shows. The Edit helper paints the row, sets the insert toggle, queues all the keys and
 * runs the editor to its end. The host keeps a snapshot of screen and cursor for each key byte
 * read, taken before that key has acted, so a test can look at any moment of the edit. A test that
 * runs several edits clears the snapshots in between.
 */
#include "scores/edit_line.h"

#include "scores_test_support.h"
#include "text/console.h"

namespace {

// An extended key arrives as two bytes, a zero and then the scan code: Left is 0, 75. The zero is
// built by count because a plain "\0" literal would convert to an empty string.
std::string Ext(uint8_t scan) {
  return std::string(1, '\0') + static_cast<char>(scan);
}
const std::string Left = Ext(75);
const std::string Right = Ext(77);
const std::string Home = Ext(71);
const std::string End = Ext(79);
const std::string Del = Ext(83);
const std::string Ins = Ext(82);
const std::string F1 = Ext(59);
const std::string Up = Ext(72);
const std::string Down = Ext(80);
const std::string PgUp = Ext(73);
const std::string Enter = "\r";
const std::string Esc = "\x1B";
const std::string Backspace = "\b";

std::string Times(const std::string& keys, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += keys;
  return s;
}

constexpr int FieldColumn = 39;  // counted from 1, as the table uses it
constexpr int FieldRow = 5;
// Snapshots and cell writes count from 0, EditLine from 1: row 5 of the field is cell row 4, and
// column 39 is cell 38.
constexpr int ScreenRow = FieldRow - 1;

class EditLineTest : public ScoresTest {
 protected:
  // Runs the editor as the name entry does (highest cursor index 21, width 20) on a row
  // pre-filled with '#', so that every cell it writes shows.
  std::string Edit(std::string text, const std::string& keys, bool insert = false) {
    for (int c = 0; c < TextColumns; ++c) WriteTextCell(c, ScreenRow, '#', 0x07);
    // Set on every run, so a toggle left on by an earlier edit cannot leak into this one.
    Host().Insert = insert;
    // The whole sequence is queued before the editor starts, so it has to end with Enter or Esc.
    Host().Type(keys);
    // Colour 0 on 7 gives attribute 0x70, which tells the editor's cells from the 0x07 of the
    // fill.
    SetColours(0, 7);
    // The text is edited in place. Cursor index 21 counts from 1, so the last cursor place is
    // column 39 + 21 - 1 = 59, one past the 20 cells.
    EditLine(FieldColumn, FieldRow, text, 21, 20);
    return text;
  }
  // The snapshot taken when the last key (Enter or Esc) was read.
  const KeySnapshot& Last() { return Host().Reads.back(); }
  // The default length takes in one cell more than the field's width, to show what happens just
  // after it.
  std::string Shown(const KeySnapshot& s, int length = 21) {
    std::string out;
    for (int c = FieldColumn - 1; c < FieldColumn - 1 + length; ++c)
      out += static_cast<char>(s.Char(c, ScreenRow));
    return out;
  }
};

TEST_F(EditLineTest, KeySequencesGiveTheirTextAndCursor) {
  // The cases below keep pointers into this string, so it must outlive them and stay unchanged.
  const std::string twenty = "abcdefghijklmnopqrst";
  // The cursor is judged before Enter acts, the text after it. Three blanks thus leave the cursor
  // at 39 + 3 = 42 though the name comes back empty. Past the end, "ab" starts at 41, three Rights
  // lead to 44, and "c" moves on to 45 yet joins the text without a gap.
  const struct {
    const char* what;
    const char* initial;
    bool insert;
    std::string keys;
    std::string text;
    int cursorColumn;  // counted from 1, while the last key was awaited
  } cases[] = {
      {"a typed name", "", false, "Anna" + Enter, "Anna", 43},
      {"more than 20 keep the first 20", "", false, "abcdefghijklmnopqrstuvwxy" + Enter, twenty,
       59},
      {"insert in the middle", "", true, "abc" + Left + Left + "X" + Enter, "aXbc", 41},
      {"overwrite in the middle", "", false, "abc" + Left + Left + "X" + Enter, "aXc", 41},
      {"backspace deletes before the cursor", "", false, "abc" + Left + Backspace + Enter, "ac",
       40},
      {"backspace at the start does nothing", "ab", false, Home + Backspace + Enter, "ab", 39},
      {"delete takes the character under the cursor", "abc", false, Home + Del + Enter, "bc", 39},
      {"delete at the end does nothing", "abc", false, Del + Enter, "abc", 42},
      {"home, then insert", "Bert", true, Home + "X" + Enter, "XBert", 40},
      {"end after home", "Bert", false, Home + End + "!" + Enter, "Bert!", 44},
      {"the cursor starts after the text", "Murvek", false, Enter, "Murvek", 45},
      {"trailing blanks go, leading ones stay", "", false, "  Bo   " + Enter, "  Bo", 46},
      {"only blanks give an empty name", "", false, "   " + Enter, "", 42},
      {"Esc keeps what was typed", "", false, "Ann" + Esc, "Ann", 42},
      {"Esc on an empty field", "", true, Esc, "", 39},
      {"past the end, a character is appended", "ab", false, Right + Right + Right + "c" + Enter,
       "abc", 45},
      {"right stops at the last cursor place", "ab", false, Times(Right, 30) + Enter, "ab", 59},
      {"left stops at the first", "ab", false, Times(Left, 5) + "X" + Enter, "Xb", 40},
      {"insert into a full field drops its last character", twenty.c_str(), true,
       Home + "X" + Enter, "Xabcdefghijklmnopqrs", 40},
      {"overwrite in a full field", twenty.c_str(), false, Home + "X" + Enter,
       "Xbcdefghijklmnopqrst", 40},
      {"typing at the end of a full field changes nothing", twenty.c_str(), true, "XY" + Enter,
       twenty, 59},
      {"Ins turns insert on for the keys after it", "", false, "abc" + Home + Ins + "X" + Enter,
       "Xabc", 40},
      {"Ins twice is overwrite again", "abc", false, Home + Ins + Ins + "X" + Enter, "Xbc", 40},
      {"other extended keys do nothing", "ab", false, F1 + Up + Down + PgUp + Enter, "ab", 41},
      {"control codes and high characters are taken", "", false, "\x01\x07\xE1\xFF" + Enter,
       "\x01\x07\xE1\xFF", 43},
      {"a longer text is cut to 20", "abcdefghijklmnopqrstuvwxyz", false, Enter, twenty, 59},
  };
  for (const auto& c : cases) {
    Host().Reads.clear();
    EXPECT_EQ(Edit(c.initial, c.keys, c.insert), c.text) << c.what;
    // Last() takes the back of this list, which must not be empty.
    ASSERT_FALSE(Host().Reads.empty()) << c.what;
    EXPECT_EQ(Last().CursorColumn + 1, c.cursorColumn) << c.what;
    EXPECT_EQ(Last().CursorRow, ScreenRow) << c.what;
    // The editor must stop at its closing key and take every byte before it; a leftover would also
    // feed the next case.
    EXPECT_TRUE(Host().Keys.empty()) << c.what << ": keys left over";
  }
}

TEST_F(EditLineTest, FieldIsShownFromItsFirstCharacterAndNeverScrollsSideways) {
  const std::string typed = "abcdefghijklmnopqrstuvwxy";
  Edit("", typed + Enter);
  // 25 characters and Enter make 26 reads, and snapshot i shows the field after i characters.
  ASSERT_EQ(Host().Reads.size(), typed.size() + 1);
  for (size_t i = 0; i < Host().Reads.size(); ++i) {
    // From the 20th character on, the field is full and its picture stays the same. At i = 3 it is
    // "abc" and 17 blanks; at i = 23 it is the first 20 letters.
    const size_t n = std::min<size_t>(i, 20);
    const std::string shown = Shown(Host().Reads[i]);
    EXPECT_EQ(shown.substr(0, n), typed.substr(0, n)) << i;
    // Blanks fill the rest of the 20 cells; the 21st cell is written only as the one blank
    // after a full field.
    EXPECT_EQ(shown.substr(n, 20 - n), std::string(20 - n, ' ')) << i;
    EXPECT_EQ(shown[20], n == 20 ? ' ' : '#') << i;
    EXPECT_EQ(Host().Reads[i].Char(FieldColumn - 2, ScreenRow), '#') << "column 38 is not written";
  }
}

TEST_F(EditLineTest, TypedControlCharactersStayInTheField) {
  // A line feed or bell typed into a name is kept and shown as its glyph, on the field's row.
  EXPECT_EQ(Edit("", std::string("a\nb\a") + Enter), "a\nb\a");
  EXPECT_EQ(Shown(Last(), 4), "a\nb\a");
  EXPECT_EQ(Host().Bells, 0);
  // A line feed that was obeyed would put the "b" somewhere on the next row, so the whole row is
  // searched.
  for (int c = 0; c < TextColumns; ++c) EXPECT_NE(TextChar(c, ScreenRow + 1), 'b') << c;
}

TEST_F(EditLineTest, WritesInTheColoursItIsGiven) {
  Edit("Bo", Enter);
  // Only the 20 cells of the field count: after a short text the 21st keeps the fill's attribute.
  for (int c = FieldColumn - 1; c < FieldColumn - 1 + 20; ++c)
    EXPECT_EQ(Last().Attr(c, ScreenRow), 0x70) << c;
}

TEST_F(EditLineTest, CursorShapeShowsTheMode) {
  Edit("", Enter, false);
  EXPECT_EQ(Last().CursorStart, 14);
  EXPECT_EQ(Last().CursorEnd, 15);
  Host().Reads.clear();
  Edit("", Enter, true);
  EXPECT_EQ(Last().CursorStart, 11);
  EXPECT_EQ(Last().CursorEnd, 15);
}

TEST_F(EditLineTest, CursorShapeAndModeFollowTheToggleWhileWaiting) {
  // The toggle flips without any key, half a second into a wait of five seconds.
  Host().HoldKeysUntilMs = Host().Ms + 5000;
  // Edit sets the toggle off at its start, so the change has to come by the clock, while the
  // editor waits for its first key.
  Host().FlipInsertAtMs = Host().Ms + 500;
  // Insert mode gives "Xabc"; had the flip been missed, X would overwrite the "a" and give "Xbc".
  EXPECT_EQ(Edit("abc", Home + "X" + Enter, false), "Xabc");
  // Home is read as two bytes, then X and Enter.
  ASSERT_EQ(Host().Reads.size(), 4u);
  EXPECT_EQ(Host().Reads[0].CursorStart, 11) << "insert shape before the first key";
}

}  // namespace
