/*
 * Runs the command-line check with the help argument and examines the four pages it shows. The
 * host copies the text screen at every key read, so a page is judged as it stood while its prompt
 * waited, even though the next page has since overwritten it. Expected texts are written in UTF-8
 * and laid into a blank row, while screen cells are converted from code page 437, so that both
 * sides compare as whole rows. Colours are checked separately, from the attribute bytes. Keys must
 * be queued before the check starts, one character for each prompt.
 */
#include "shell/help_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "../support/fake_host.h"
#include "game/key_dispatch.h"
#include "game/players.h"
#include "pc/dos/console_echo.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/video/cp437.h"
#include "pc/video/video.h"
#include "shell/command_line.h"
#include "shell/info_lines.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

// These are whole attribute bytes with a zero upper half, so comparing a cell with one of them
// also proves a black background.
constexpr uint8_t Cyan = 3;
constexpr uint8_t LightBlue = 9;
constexpr uint8_t Yellow = 14;
constexpr uint8_t White = 15;

// Gives one element per screen cell, which the column arithmetic below relies on: "nächster" has 9
// bytes but fills 8 columns. NextUtf8 moves pos forward itself, and a sequence it can't decode
// becomes a question mark.
std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  size_t pos = 0;
  while (pos < utf8.size()) out += NextUtf8(utf8, pos).value_or(U'?');
  return out;
}

std::string Encode(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// The info lines are stored in code page 437 and must be converted before they can stand in an
// expected row. Reading them as unsigned char keeps letters such as ü, code 129, from turning
// negative.
std::string Cp437AsUtf8(const std::string& cp437) {
  std::string out;
  for (unsigned char c : cp437) AppendUtf8(out, Cp437ToUnicode(c));
  return out;
}

// The text screen as it stood when a key was read. Rows and columns count from 1.
struct Screen {
  // Two bytes per cell, the character first and its attribute behind it. With 80 columns, column
  // 60 of row 5 lies at (4 * 80 + 59) * 2 = 758.
  std::array<uint8_t, TextColumns * TextRows * 2> Cells{};
  int CursorColumn = 0;
  int CursorRow = 0;

  // Video counts the cursor from 0, hence the + 1 on both values. The cells are copied, so later
  // output does not change the page.
  static Screen Now() { return {Video.Text, Video.CursorColumn + 1, Video.CursorRow + 1}; }
  uint8_t Char(int column, int row) const {
    return Cells[((row - 1) * TextColumns + column - 1) * 2];
  }
  uint8_t Attr(int column, int row) const {
    return Cells[((row - 1) * TextColumns + column - 1) * 2 + 1];
  }
  std::string Row(int row) const {
    std::string out;
    for (int column = 1; column <= TextColumns; ++column)
      AppendUtf8(out, Cp437ToUnicode(Char(column, row)));
    return out;
  }
};

// Each key read keeps a copy of the screen: the page that the key answers.
class PageHost : public FakeHost {
 public:
  std::vector<Screen> Pages;
  uint8_t ReadKey() override {
    // The copy is made before the key is handed over. An extended key is read as two characters
    // and therefore leaves two pages.
    Pages.push_back(Screen::Now());
    return FakeHost::ReadKey();
  }
};

// A row as it should read: texts at their columns (from 1), blanks everywhere else.
struct Piece {
  int Column;
  std::string Text;  // UTF-8
};

// The result always has the full width, trailing blanks included, so a stray character anywhere in
// a screen row shows up. Where pieces overlap, the later one wins.
std::string ExpectedRow(const std::vector<Piece>& pieces) {
  std::u32string row(TextColumns, U' ');
  for (const Piece& piece : pieces) {
    const std::u32string text = Decode(piece.Text);
    // A piece that runs past the last column makes at() throw instead of being cut off silently.
    for (size_t i = 0; i < text.size(); ++i) row.at(piece.Column - 1 + i) = text[i];
  }
  return Encode(row);
}

// The range is the Unicode block of box-drawing characters.
bool IsFrame(char32_t c) {
  return c >= U'\u2500' && c <= U'\u257F';
}

// Frames are drawn in light blue, the labels inside a frame are key names in cyan, every other
// word is yellow; 0 for blanks, whose colour does not show.
std::vector<uint8_t> PictureColours(const std::u32string& text) {
  // Works word by word. In "│ Leertaste │" the nearest characters on both sides, blanks skipped,
  // are frames, so the word is cyan. In "Links ─┤ H │" the word Links has nothing before it and
  // stays yellow. A label of two words would have a letter as one neighbour and come out yellow,
  // so labels have to be single words.
  std::vector<uint8_t> colours(text.size(), 0);
  for (size_t i = 0; i < text.size();) {
    if (text[i] == U' ') {
      ++i;
    } else if (IsFrame(text[i])) {
      colours[i++] = LightBlue;
    } else {
      size_t end = i;
      while (end < text.size() && text[end] != U' ' && !IsFrame(text[end])) ++end;
      size_t before = i;
      while (before > 0 && text[before - 1] == U' ') --before;
      size_t after = end;
      while (after < text.size() && text[after] == U' ') ++after;
      const bool framed =
          before > 0 && IsFrame(text[before - 1]) && after < text.size() && IsFrame(text[after]);
      for (size_t k = i; k < end; ++k) colours[k] = framed ? Cyan : Yellow;
      i = end;
    }
  }
  return colours;
}

// Pieces are coloured one at a time, so a word never takes a frame in another piece for its
// neighbour. Rows and columns count from 1.
struct PicturePiece {
  int Row;
  int Column;
  const char* Text;
};

// The default keys as they must appear on the second page.
const PicturePiece DefaultKeysPieces[] = {
    {3, 15, "Drehen"},
    {3, 57, "Drehen"},
    {4, 12, "┌───┬─┴─┬───┐"},
    {4, 54, "┌───┬─┴─┬───┐"},
    {5, 5, "Links ─┤ H │ J │ K ├─ Rechts"},
    {5, 47, "Links ─┤Ps1│ \u2191 │PgU├─ Rechts"},
    {6, 12, "├───┴───┴───┤"},
    {6, 54, "├───┴───┴───┤"},
    {7, 12, "│ Leertaste │"},
    {7, 54, "│   Enter   │"},
    {8, 12, "└─────┬─────┘"},
    {8, 54, "└─────┬─────┘"},
    {9, 16, "Fallen"},
    {9, 58, "Fallen"},
    {11, 16, "┌───┐"},
    {11, 58, "┌───┐"},
    {12, 16, "│ 1 ├─"},
    {12, 25, "Anzeige nächster Block an/aus"},
    {12, 57, "─┤ * │"},
    {13, 16, "├───┤"},
    {13, 58, "├───┤"},
    {14, 16, "│ 2 ├─"},
    {14, 31, "Ziellinie an/aus"},
    {14, 57, "─┤ - │"},
    {15, 16, "├───┤"},
    {15, 58, "├───┤"},
    {16, 16, "│TAB├─"},
    {16, 31, "Yin-Yang auslösen"},
    {16, 57, "─┤ / │"},
    {17, 16, "└───┘"},
    {17, 58, "└───┘"},
    {19, 5, "└────────────┬─────────────┘"},
    {19, 47, "└────────────┬─────────────┘"},
    {20, 14, "Spieler 1"},
    {20, 56, "Spieler 2"},
};

// The right player's alternative keys on the third page.
const PicturePiece AlternativeKeysPieces[] = {
    {19, 38, "Drehen"},
    {20, 34, "┌───┬─┴─┬───┐"},
    {21, 27, "Links ─┤PgD│ \u2192 │PgU├─ Rechts"},
    {22, 34, "├───┴───┴───┤"},
    {23, 34, "│   Enter   │"},
    {24, 34, "└─────┬─────┘"},
    {25, 38, "Fallen"},
};

// Checks the rows first to last of a picture: every piece at its column in the colours of its
// kind, blanks on black everywhere else. A row may carry extra pieces (a prompt) with its colour.
void ExpectPicture(const Screen& screen, int first, int last, const PicturePiece* begin,
                   const PicturePiece* end, const std::vector<std::pair<Piece, uint8_t>>& extra) {
  // Every row in the range is compared, also one without pieces, which must then be blank.
  for (int row = first; row <= last; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    std::vector<Piece> pieces;
    for (const PicturePiece* p = begin; p != end; ++p)
      if (p->Row == row) pieces.push_back({p->Column, p->Text});
    // Extra pieces belong to the last row of the picture, the one it shares with the prompt.
    for (const auto& [piece, colour] : extra)
      if (row == last) pieces.push_back(piece);
    EXPECT_EQ(screen.Row(row), ExpectedRow(pieces));
    // Blanks are included here, as a coloured background would show behind them.
    for (int column = 1; column <= TextColumns; ++column)
      EXPECT_EQ(screen.Attr(column, row) & 0xF0, 0) << "column " << column << " not on black";
    for (const Piece& piece : pieces) {
      const std::u32string text = Decode(piece.Text);
      std::vector<uint8_t> colours = PictureColours(text);
      // The prompt is recognised by its column alone, so no picture piece in these rows may start
      // at the same column. Its blanks get the colour too and are checked with it.
      for (const auto& [prompt, colour] : extra)
        if (prompt.Column == piece.Column) colours.assign(text.size(), colour);
      for (size_t i = 0; i < text.size(); ++i) {
        if (colours[i] == 0) continue;
        EXPECT_EQ(screen.Attr(piece.Column + static_cast<int>(i), row), colours[i])
            << "'" << piece.Text << "' at column " << piece.Column + static_cast<int>(i);
      }
    }
  }
}

// A text row: the text from column 1 in one colour (blanks included), the rest blank. An empty
// text is an empty row.
struct TextRow {
  // For an empty text the colour is never looked at, so the tables put 0 there.
  int Row;
  uint8_t Colour;
  std::string Text;
};

void ExpectRows(const Screen& screen, const std::vector<TextRow>& rows) {
  for (const TextRow& expected : rows) {
    SCOPED_TRACE("row " + std::to_string(expected.Row));
    // The whole row is compared, but the colour just under the text. A trailing blank in the
    // expected text, as in "Tastenbelegung ! ", therefore extends the colour check by one cell.
    EXPECT_EQ(screen.Row(expected.Row), ExpectedRow({{1, expected.Text}}));
    const int length = static_cast<int>(Decode(expected.Text).size());
    for (int column = 1; column <= length; ++column)
      EXPECT_EQ(screen.Attr(column, expected.Row), expected.Colour) << "column " << column;
  }
}

// Expects the bottom row to hold nothing but the prompt. "Taste . . ." has 11 characters and
// starts at 68, the closing prompt has 32 and starts at 47; both leave the cursor at column 79,
// still inside the row.
void ExpectPrompt(const Screen& screen, int column, const std::string& text) {
  EXPECT_EQ(screen.Row(TextRows), ExpectedRow({{column, text}}));
  const int length = static_cast<int>(Decode(text).size());
  for (int c = column; c < column + length; ++c) EXPECT_EQ(screen.Attr(c, TextRows), White);
  // The key is read with the cursor just behind the prompt.
  EXPECT_EQ(screen.CursorColumn, column + length);
  EXPECT_EQ(screen.CursorRow, TextRows);
}

class HelpPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    // Discards echoed text during the test; TearDown puts back a sink that writes to stdout.
    SetEchoSink([](std::string_view) {}, false);
    StartTextScreen();
    BuildInfoLines();
    // BuildInfoLines must have run by now. A fatal failure in SetUp keeps the test body from
    // running, so no page is compared with row numbers that don't apply.
    for (int i = 0; i <= 3; ++i)
      ASSERT_LT(InfoLines[i].size(), 80u) << "the page rows below hold for info lines of one row";
  }
  void TearDown() override {
    SetEchoSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); },
                false);
    SetProgramArguments({});
    SetHost(nullptr);
  }

  static void StartTextScreen() {
    SetVideoMode(TextMode);
    InitTextWriter();
    ResetConsole();
  }

  // Starts the program's command-line check with one argument and a key for every page.
  void ShowHelp(const std::string& argument = "/h") {
    // One character for each of the four prompts, queued first because CheckCommandLine reads them
    // before it returns.
    host.Type("wxyz");
    SetProgramArguments({argument});
    CheckCommandLine();
    ASSERT_EQ(host.Pages.size(), 4u);
  }

  PageHost host;
};

TEST_F(HelpPagesTest, RulesPage) {
  ShowHelp();
  const Screen& page = host.Pages[0];
  // Rows that are not listed are not compared; the listed ones pin the start and end of paragraphs
  // and the blank rows between them, so a text that wraps differently shifts them.
  ExpectRows(page,
             {
                 {1, White, Cp437AsUtf8(InfoLines[0])},
                 {2, 0, ""},
                 {3, LightBlue,
                  "Ziel des Spieles ist es, möglichst viele der von oben runterfallenden Steine"},
                 {6, LightBlue, "Steines (je schneller gesetzt, desto mehr Punkte)."},
                 {7, 0, ""},
                 {8, Cyan,
                  "Das Spiel ist beendet, sobald kein neuer Stein mehr Platz zum Erscheinen hat."},
                 {12, Cyan,
                  "überhalb gemäß der Schwerkraft nach unten rutschen und für weitere Steine "
                  "Platz"},
                 {13, Cyan, "schaffen."},
                 {14, 0, ""},
                 {15, LightBlue,
                  "Schafft man es, vier horizontale Linien direkt hintereinander zum Verschwinden"},
                 // Fills its row; the next text follows on the very next row.
                 {20, LightBlue,
                  "untersten vier Linien zum Verschwinden bringt, was sich besonders gegen Ende "
                  "des"},
                 {21, LightBlue, "Spieles frustreizmildernd für den Spieler auswirken kann."},
                 {22, 0, ""},
                 {24, 0, ""},
             });
  ExpectPrompt(page, 68, "Taste . . .");
}

TEST_F(HelpPagesTest, DefaultKeysPage) {
  ShowHelp();
  const Screen& page = host.Pages[1];
  ExpectRows(page, {
                       {1, White, "Steuerung (Voreinstellung beim Starten von DUVO):"},
                       {2, 0, ""},
                       {21, 0, ""},
                       {22, LightBlue,
                        "Wie schon oben erwähnt, handelt es sich hierbei nur um die "
                        "VOREINSTELLUNG der"},
                       {23, LightBlue, "Tastenbelegung ! "},
                       {24, 0, ""},
                   });
  ExpectPrompt(page, 68, "Taste . . .");
  ExpectPicture(page, 3, 20, std::begin(DefaultKeysPieces), std::end(DefaultKeysPieces), {});
  // The row comparison sees the converted arrow; this pins the byte itself, a code below 32 that
  // has to be stored as a character and not acted on as a control code.
  EXPECT_EQ(page.Char(60, 5), 24) << "cursor up is shown as the PC's upward arrow";
}

TEST_F(HelpPagesTest, RemappingPageKeepsItsHeadingAndSharesTheBottomRow) {
  ShowHelp();
  const Screen& page = host.Pages[2];
  // The heading still on row 1 shows that the picture's bottom row did not scroll the screen.
  ExpectRows(
      page,
      {
          {1, White, "Tastenumbelegung von DUVO:"},
          {2, 0, ""},
          {3, LightBlue,
           "Sollte es der Fall sein, daß einem die Voreinstellung der Tastenbelegung von"},
          {6, LightBlue, "bildes schlicht die \"T\"-Taste."},
          {7, 0, ""},
          {8, Cyan, "Der Vorgang der Tastenumbelegung erklärt sich dann wohl von selbst (das Pro-"},
          {12, Cyan, "Spielers gleich wie die des rechten."},
          {13, 0, ""},
          {14, LightBlue,
           "Eine Tastenbelegung für den rechten Spieler, die sich bei mir (MF2-Tastatur) "
           "als"},
          {15, LightBlue,
           "durchaus annehmbar erwiesen hat, sei hier ebenfalls angeführt (der rechte"},
          {17, LightBlue, "mütlich auf den Tisch legen):"},
          {18, 0, ""},
      });
  // Row 19's word has no colour escape of its own: its yellow comes from the previous page.
  ExpectPicture(page, 19, 25, std::begin(AlternativeKeysPieces), std::end(AlternativeKeysPieces),
                {{{68, "Taste . . ."}, White}});
  EXPECT_EQ(page.Char(40, 21), 26) << "cursor right is shown as the PC's rightward arrow";
  // ExpectPrompt can't serve here, because row 25 also holds the last word of the picture. The
  // prompt runs from 68 to 78, so the cursor waits at 79.
  EXPECT_EQ(page.CursorColumn, 79);
  EXPECT_EQ(page.CursorRow, 25);
}

TEST_F(HelpPagesTest, NotesPage) {
  ShowHelp();
  const Screen& page = host.Pages[3];
  ExpectRows(page,
             {
                 {1, White, "weitere Hinweise zu DUVO:"},
                 {2, 0, ""},
                 {3, LightBlue,
                  "Die Folge der Steine ist bei beiden Spielern gleich; jeder Spieler hat also "
                  "die"},
                 {4, LightBlue, "gleichen Chancen."},
                 {5, 0, ""},
                 {7, Cyan,
                  "zähler läuft jedoch auch während der Unterbechung. Bei langen "
                  "Unterbrechungen"},
                 {8, Cyan, "muß also mit Punktabzug gerechnet werden !"},
                 {9, 0, ""},
                 {10, LightBlue,
                  "Die Geräusche können durch Drücken der Sound-an/aus-Taste "
                  "(Voreinstellung:\"S\")"},
                 {13, LightBlue, "stellung:\"P\") geändert werden (es gibt 3 Alternativen)."},
                 {14, 0, ""},
                 {15, Yellow, Cp437AsUtf8(InfoLines[1])},
                 {16, Yellow, Cp437AsUtf8(InfoLines[2])},
                 {17, Yellow, Cp437AsUtf8(InfoLines[3])},
                 {18, 0, ""},
                 {24, 0, ""},
             });
  ExpectPrompt(page, 47, "Und nun viel Spaß mit DUVO . . .");
}

TEST_F(HelpPagesTest, LastPageStaysAndTheWriterStaysYellow) {
  ShowHelp();
  // Compares the characters and attributes after the last key with the page that key answered:
  // nothing may be cleared or written on the way out.
  EXPECT_EQ(Screen::Now().Cells, host.Pages[3].Cells);
  // The closing prompt is white, so this pins that its colour is not the one the writer ends with.
  EXPECT_EQ(TextWriter.Foreground, Yellow);
}

TEST_F(HelpPagesTest, EachPromptTakesOneCharacter) {
  ShowHelp();
  EXPECT_TRUE(host.Keys.empty());
  // The answer is kept as typed and not upper-cased.
  EXPECT_EQ(LastChar, 'z');
}

// An extended key gives two characters; its scan code answers the next prompt at once.
TEST_F(HelpPagesTest, ExtendedKeyAnswersTwoPrompts) {
  // The four characters 0, 72, p and q answer pages one to four in turn. ShowHelp isn't used
  // because it would queue four more keys.
  host.Extended(72);
  host.Type("pq");
  SetProgramArguments({"/h"});
  CheckCommandLine();
  ASSERT_EQ(host.Pages.size(), 4u);
  EXPECT_EQ(host.Pages[2].Row(1), ExpectedRow({{1, "Tastenumbelegung von DUVO:"}}));
  EXPECT_TRUE(host.Keys.empty());
  EXPECT_EQ(LastChar, 'q');
}

TEST_F(HelpPagesTest, CapitalHShowsTheSamePages) {
  ShowHelp("/h");
  // A copy, because the next line empties the host's list for the second run.
  const std::vector<Screen> small = host.Pages;
  host.Pages.clear();
  // The first run leaves its last page on the screen and yellow in the writer. Both runs must
  // start from the same state for their cells and cursor positions to be comparable.
  StartTextScreen();
  ShowHelp("/H");
  for (size_t i = 0; i < small.size(); ++i) {
    EXPECT_EQ(host.Pages[i].Cells, small[i].Cells) << "page " << i + 1;
    EXPECT_EQ(host.Pages[i].CursorColumn, small[i].CursorColumn);
    EXPECT_EQ(host.Pages[i].CursorRow, small[i].CursorRow);
  }
}

}  // namespace
