/*
 * Runs the high-score screen against scripted keys and compares what it drew, cell by cell, with
 * the table in memory. Keys are queued before RunHighScoreScreen, which returns only once a key
 * has ended the table view. Host().Reads then holds a snapshot of the screen for each key read,
 * while Video shows the state after the last one. A run for player 1 changes only the table in
 * memory; a run for player 2 also writes the file, so tests of both players run them in that
 * order.
 */
#include "scores/high_score_screen.h"

#include "game/players.h"
#include "pc/keyboard/pad_targets.h"
#include "scores/ranking.h"
#include "scores_test_support.h"

namespace {

// An arrow arrives as two characters, a zero and then its code. The zero is built with a count
// because a string made from a literal would end at it.
const std::string Up = std::string(1, '\0') + '\x48';
const std::string Down = std::string(1, '\0') + '\x50';

std::string Times(const std::string& keys, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += keys;
  return s;
}

// Whole rows are compared, so the blanks at the edges count.
const std::string Head[6] = {
    " ╒═══════════════════════════════════════════════════════════════════════════╕  ",
    "┌┘                         DIE 100 BESTEN DUVO-ZOCKER                        └┐ ",
    "╞═════════════════════════════════════════════════════════════════════════════╡ ",
    "│                     Vervollständigte                                        │ ",
    "│   Rang:     Score:      Linien:               Name:              Datum:     │ ",
    "├─────────────────────────────────────────────────────────────────────────────┤ ",
};
const std::string ClosingLine =
    "└─────────────────────────────────────────────────────────────────────────────┘ ";

class HighScoreScreen : public ScoresTest {
 protected:
  // The fixed date makes the date fields of new entries predictable: 5 March 2024 is stored as "
  // 5", " 3" and "2024".
  void SetUp() override {
    ScoresTest::SetUp();
    NewGame();
    Host().Today = {2024, 3, 5};
  }

  // A stored table whose place n holds 1000 * (101 - n) points and the name "Platz n".
  void StoreDescendingTable() {
    // Scores run from 100000 at place 1 to 1000 at place 100 in steps of 1000, so a test can pick
    // a score that lands on a chosen place. The table in memory is reset after the save, so these
    // places can reach the screen only through the file.
    for (int place = 1; place <= HighScorePlaces; ++place) {
      HighScoreTable[place] = DefaultHighScoreEntry;
      HighScoreTable[place].ScoreText = RightAligned(std::to_string(1000 * (101 - place)), 10);
      HighScoreTable[place].Name = "Platz " + std::to_string(place);
    }
    SaveHighScores();
    ResetHighScores();
  }

  static std::string ShownLine(const std::array<uint8_t, TextColumns * TextRows * 2>& text,
                               int row) {
    return Utf8Row(text, row);
  }
  // The view's line for a place as the table shows it, in UTF-8.
  static std::string PlaceLine(int place) {
    // Built from the table as it is at the time of the call, with the program's own EntryLine. The
    // comparison therefore proves which place stands on which row; the column layout is checked by
    // the literal rows in the tests. The cast keeps bytes above 127 from becoming negative.
    std::string out;
    for (char c : EntryLine(place)) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
    return out;
  }
  // Screen rows 7 to 24 show the places first to first + 17.
  static void ExpectView(const std::array<uint8_t, TextColumns * TextRows * 2>& text, int first,
                         const std::string& when) {
    // Rows count from 0 here: the view fills rows 6 to 23 and the closing line stands on row 24.
    for (int line = 0; line < ViewLines; ++line) {
      std::string shown = Utf8Row(text, 6 + line);
      std::string expected = PlaceLine(first + line);
      // The final cell may or may not have been written: a blank either way.
      EXPECT_EQ(shown, expected) << when << ", line " << line + 1;
    }
    EXPECT_EQ(Utf8Row(text, 24), ClosingLine) << when << ": the closing line";
  }
  // The first key read with the input bar up.
  const KeySnapshot& AtNameEntry() {
    // A visible cursor marks the name entry, since the table view hides it. The first such
    // snapshot is taken before any letter is handled, so the bar is still blank in it. The
    // reference points into Host().Reads and lasts only until that list changes.
    for (const KeySnapshot& s : Host().Reads)
      if (s.CursorStart < CursorHiddenStart) return s;
    ADD_FAILURE() << "no name was asked for";
    return Host().Reads.front();
  }
};

TEST_F(HighScoreScreen, WithoutAFileTheMessageComesFirstThenTheDefaultTable) {
  // The first key answers the message about the absent file, the second leaves the table: exactly
  // two reads.
  Host().TypeLater("x");
  Host().TypeLater("\r");
  RunHighScoreScreen(1);
  ASSERT_EQ(Host().Reads.size(), 2u);
  EXPECT_EQ(ShownLine(Host().Reads[0].Text, 0).substr(0, 9), "Achtung !");
  for (int row = 0; row < 6; ++row) EXPECT_EQ(Utf8Row(row), Head[row]) << "row " << row + 1;
  ExpectView(Video.Text, 1, "default table");
  EXPECT_EQ(Utf8Row(6),
            "│     1.         00000     000            Murvek Bitfabrik       01.01.1990   │ ");
  for (int c = 0; c < TextColumns; ++c)
    for (int r = 0; r < TextRows; ++r) ASSERT_EQ(TextAttr(c, r), 0x07) << c << ", " << r;
  EXPECT_EQ(Video.CursorStart, CursorHiddenStart);
  EXPECT_FALSE(std::filesystem::exists(HighScoreFileName)) << "player 1's screen only reads";
}

TEST_F(HighScoreScreen, ANewFirstPlaceTakesTheNameOnTheTopLine) {
  StoreDescendingTable();
  Player(1).Score = 250000;
  // The lines field holds three characters and keeps the leading ones, so 1234 is stored as "123".
  Player(1).Lines = 1234;
  // The first Enter ends the name, the second leaves the table.
  Host().TypeLater("Anna\r\r");
  RunHighScoreScreen(1);
  const KeySnapshot& entry = AtNameEntry();
  EXPECT_EQ(entry.CursorRow, 6);
  // Counted from 0: the bar covers cells 37 to 58, and typing starts one cell inside it. The 20
  // cells of the name field, 38 to 57, thus have a blank on either side.
  EXPECT_EQ(entry.CursorColumn, 38);
  // The input bar: black on light grey over columns 38 to 59 of line 1.
  for (int c = 0; c < TextColumns; ++c)
    EXPECT_EQ(entry.Attr(c, 6), c >= 37 && c <= 58 ? 0x70 : 0x07) << c;
  EXPECT_EQ(Utf8Row(entry.Text, 6, 0, 37), "│     1.        250000     123       ");
  EXPECT_EQ(Utf8Row(entry.Text, 6, 37, 22), std::string(22, ' '));
  EXPECT_EQ(Utf8Row(entry.Text, 6, 59, 21), "       5. 3.2024   │ ");
  EXPECT_EQ(Utf8Row(entry.Text, 7), PlaceLine(2));
  EXPECT_EQ(Utf8Row(entry.Text, 24), ClosingLine);

  const HighScoreEntry expected = {"    250000", "123", "Anna", " 5", " 3", "2024"};
  for (int field = 0; field < FieldsPerEntry; ++field)
    EXPECT_EQ(EntryField(HighScoreTable[1], field), EntryField(expected, field)) << field;
  EXPECT_EQ(HighScoreTable[2].Name, "Platz 1");
  ExpectView(Video.Text, 1, "after the entry");
  EXPECT_EQ(Utf8Row(6, 38, 20), "                Anna");
  for (int c = 0; c < TextColumns; ++c) EXPECT_EQ(TextAttr(c, 6), 0x07) << c;
  EXPECT_EQ(Video.CursorStart, CursorHiddenStart);
}

TEST_F(HighScoreScreen, NamesWithControlCharactersKeepToTheirLine) {
  // A name from the file may hold any byte: a line feed or bell is shown, not acted on.
  StoreDescendingTable();
  // StoreDescendingTable leaves the table in memory reset, so it is loaded again before one name
  // is changed.
  LoadHighScores();
  HighScoreTable[2].Name = "Li\nne\a";
  SaveHighScores();
  ResetHighScores();
  Host().TypeLater("\r");
  RunHighScoreScreen(1);
  const KeySnapshot& view = Host().Reads.back();
  ASSERT_EQ(HighScoreTable[2].Name, "Li\nne\a");
  // A line feed acted on would break this row and disturb the one below, so both are compared.
  EXPECT_EQ(Utf8Row(view.Text, 7), PlaceLine(2));
  EXPECT_EQ(Utf8Row(view.Text, 8), PlaceLine(3));
  EXPECT_EQ(Host().Bells, 0);
}

// A score equal to a stored one ranks below it: 96000 matches place 5 and takes place 6. The
// others fall between two places, as 94500 does between 95000 at place 6 and 94000 at place 7.
TEST_F(HighScoreScreen, NewPlacesShowTheirViewWithTheBarOnLineT) {
  const struct {
    const char* what;
    int32_t score;
    int place;
    int line;
  } cases[] = {
      {"equal to place 5", 96000, 6, 1},
      {"place 7", 94500, 7, 2},
      {"place 50", 51500, 50, 9},
      {"place 100", 1500, 100, 18},
  };
  for (const auto& c : cases) {
    // Without this, AtNameEntry would find the snapshot of an earlier case. The table is stored
    // anew for the same reason: the last case left its entry in it.
    Host().Reads.clear();
    StoreDescendingTable();
    Player(1).Score = c.score;
    Host().TypeLater("Zoe\r\r");
    RunHighScoreScreen(1);
    const KeySnapshot& entry = AtNameEntry();
    const int first = c.place - c.line + 1;
    EXPECT_EQ(entry.CursorRow, 6 + c.line - 1) << c.what;
    for (int line = 0; line < ViewLines; ++line) {
      // The bar's own line is skipped: it was blank during the entry, while the table now holds
      // the finished name. The lines below it already showed the places moved down by one.
      if (line == c.line - 1) continue;
      EXPECT_EQ(Utf8Row(entry.Text, 6 + line), PlaceLine(first + line)) << c.what << ", " << line;
    }
    EXPECT_EQ(entry.Attr(37, 6 + c.line - 1), 0x70) << c.what;
    EXPECT_EQ(entry.Attr(58, 6 + c.line - 1), 0x70) << c.what;
    EXPECT_EQ(entry.Attr(59, 6 + c.line - 1), 0x07) << c.what;
    EXPECT_EQ(Utf8Row(entry.Text, 24), ClosingLine) << c.what << ": closing line during entry";
    EXPECT_EQ(HighScoreTable[c.place].Name, "Zoe") << c.what;
    EXPECT_EQ(HighScoreTable[c.place - 1].Name, "Platz " + std::to_string(c.place - 1));
    if (c.place < 100) {
      EXPECT_EQ(HighScoreTable[c.place + 1].Name, "Platz " + std::to_string(c.place)) << c.what;
    }
    ExpectView(Video.Text, first, c.what);
  }
}

TEST_F(HighScoreScreen, NoPlaceMeansNoNameAndTheViewFromPlaceOne) {
  StoreDescendingTable();
  // Equal to place 100, and an equal score ranks below, which here means off the table.
  Player(1).Score = 1000;
  Host().TypeLater("\r");
  RunHighScoreScreen(1);
  ASSERT_EQ(Host().Reads.size(), 1u);
  EXPECT_EQ(Host().Reads[0].CursorStart, CursorHiddenStart);
  ExpectView(Video.Text, 1, "no entry");
  EXPECT_EQ(HighScoreTable[100].Name, "Platz 100");
}

// A name is typed at the keyboard; the table then goes on with a pad's Start too.
TEST_F(HighScoreScreen, PadsRestForTheNameAndGoOnFromTheTable) {
  StoreDescendingTable();
  Player(1).Score = 250000;
  Host().Pads.Context = PadContext::Game;
  Host().TypeLater("Anna\r\r");
  RunHighScoreScreen(1);
  // Five reads take the four letters and Enter, and the sixth waits at the table. Starting from
  // the Game context shows that the screen sets both contexts itself.
  std::vector<PadContext> expected(5, PadContext::Name);
  expected.push_back(PadContext::Prompt);
  EXPECT_EQ(Host().ReadContexts, expected);
}

TEST_F(HighScoreScreen, ScrollingStopsAtBothEnds) {
  StoreDescendingTable();
  // Each arrow costs two reads, so the view after n arrows is in reads[2 * n]. Two Up, three Down
  // and one Up make 12 reads and leave place 3 on top; 80 Down reach 83, where places 83 to 100
  // fill the 18 lines, and the other 120 change nothing.
  Host().TypeLater(Up + Up + Times(Down, 3) + Up + Times(Down, 200) + Up + "\r");
  RunHighScoreScreen(1);
  const auto& reads = Host().Reads;
  // reads: one per key character; the snapshot before each arrow's first byte shows the view so
  // far.
  ExpectView(reads[0].Text, 1, "at the start");
  ExpectView(reads[4].Text, 1, "Up at place 1 changes nothing");
  ExpectView(reads[10].Text, 4, "after three Down");
  ExpectView(reads[12].Text, 3, "Up again");
  ExpectView(reads[12 + 2 * 80].Text, 83, "Down to place 83");
  ExpectView(reads[12 + 2 * 200].Text, 83, "Down at 83 changes nothing");
  ExpectView(Video.Text, 82, "Up from 83");
  for (int row = 0; row < 6; ++row) EXPECT_EQ(Utf8Row(row), Head[row]) << "row " << row + 1;
}

TEST_F(HighScoreScreen, OtherKeysLeaveTheTableAsItIsAndSpaceEndsIt) {
  StoreDescendingTable();
  Host().TypeLater("a" + std::string(1, '\0') + "\x49" + "\x1B" + Down + " ");
  RunHighScoreScreen(1);
  // Had an earlier key ended the screen, the keys after it would still be queued.
  EXPECT_TRUE(Host().Keys.empty());
  ExpectView(Video.Text, 2, "one Down among other keys");
}

TEST_F(HighScoreScreen, TheWindowIsTheWholeScreenAgainAfterwards) {
  Host().TypeLater("x");
  Host().TypeLater("\r");
  RunHighScoreScreen(1);
  // ConsoleGoTo counts from 1 within the current window, the cursor fields from 0 on the whole
  // screen. Reaching both corners shows that no smaller window is left in force.
  ConsoleGoTo(1, 1);
  EXPECT_EQ(Video.CursorRow, 0);
  ConsoleGoTo(80, 25);
  EXPECT_EQ(Video.CursorRow, 24);
  EXPECT_EQ(Video.CursorColumn, 79);
}

TEST_F(HighScoreScreen, PlayerTwoRanksAgainstPlayerOneAndWritesTheFile) {
  StoreDescendingTable();
  const std::string stored = ReadFile(HighScoreFileName);
  // 60000 is also the score of place 41, so player 1 goes to 42 and player 2, equal again, to 43.
  // The old place 42 moves to 44, and the old 98 becomes the last.
  Player(1).Score = 60000;
  Player(2).Score = 60000;
  Player(2).Lines = 7;
  Host().TypeLater("Eins\r\r");
  RunHighScoreScreen(1);
  EXPECT_EQ(ReadFile(HighScoreFileName), stored) << "player 1's screen does not write";
  Host().TypeLater("Zwei\r\r");
  RunHighScoreScreen(2);
  EXPECT_EQ(HighScoreTable[41].Name, "Platz 41");
  EXPECT_EQ(HighScoreTable[42].Name, "Eins");
  EXPECT_EQ(HighScoreTable[43].Name, "Zwei");
  EXPECT_EQ(HighScoreTable[43].LinesText, "  7");
  EXPECT_EQ(HighScoreTable[44].Name, "Platz 42");
  const std::string written = ReadFile(HighScoreFileName);
  // Reset and loaded again, so that the names below come from the file and not from memory.
  ResetHighScores();
  LoadHighScores();
  EXPECT_EQ(HighScoreTable[42].Name, "Eins");
  EXPECT_EQ(HighScoreTable[43].Name, "Zwei");
  EXPECT_EQ(HighScoreTable[100].Name, "Platz 98");
  EXPECT_EQ(written, HighScoreBytes());
}

// Another program sharing the directory saved its table while these players typed their names:
// its places stay, and this game's two are ranked in among them by the same rules.
TEST_F(HighScoreScreen, AnotherProgramsSaveMeanwhileKeepsItsPlacesAndTakesTheNewOnes) {
  StoreDescendingTable();
  Player(1).Score = 60000;
  Player(2).Score = 60000;
  Host().TypeLater("Eins\r\r");
  RunHighScoreScreen(1);
  // The global table serves as scratch space for the other program's file, so this game's table,
  // with player 1's entry in it, is set aside and put back before player 2's run.
  const auto mine = HighScoreTable;
  for (int place = 1; place <= HighScorePlaces; ++place) {
    HighScoreTable[place].ScoreText = RightAligned(std::to_string(1000 * (101 - place) + 500), 10);
    HighScoreTable[place].Name = "Anders " + std::to_string(place);
  }
  WriteFile(HighScoreFileName, HighScoreBytes());
  HighScoreTable = mine;
  Host().TypeLater("Zwei\r\r");
  RunHighScoreScreen(2);

  ResetHighScores();
  LoadHighScores();
  EXPECT_EQ(HighScoreTable[41].Name, "Anders 41");  // 60500
  EXPECT_EQ(HighScoreTable[42].Name, "Eins");
  EXPECT_EQ(HighScoreTable[43].Name, "Zwei");       // equal to player 1's: below it
  EXPECT_EQ(HighScoreTable[44].Name, "Anders 42");  // 59500
  EXPECT_EQ(HighScoreTable[100].Name, "Anders 98");
  // The view (player 2's place 43 on its line 8) shows the table as it was saved.
  ExpectView(Video.Text, 36, "after the save");
}

TEST_F(HighScoreScreen, PlayerTwoWritesTheFileEvenWithoutAnEntry) {
  Host().TypeLater("x");
  // One Enter for each run: neither player has a place, so no name is asked for.
  Host().TypeLater("\r\r");
  RunHighScoreScreen(1);
  RunHighScoreScreen(2);
  EXPECT_EQ(ReadFile(HighScoreFileName), HighScoreBytes());
  // 47 bytes for each of the 100 places.
  EXPECT_EQ(ReadFile(HighScoreFileName).size(), 4700u);
}

TEST_F(HighScoreScreen, AnEmptyNameIsStoredEmptyAndShownAsBlanks) {
  StoreDescendingTable();
  Player(1).Score = 200000;
  // A name of blanks alone is stored as an empty one, yet the entry keeps its place.
  Host().TypeLater("   \r\r");
  RunHighScoreScreen(1);
  EXPECT_EQ(HighScoreTable[1].Name, "");
  EXPECT_EQ(Utf8Row(6, 38, 20), std::string(20, ' '));
}

}  // namespace
