/*
 * Checks how a result finds its place in the high-score table, where the view puts that place, and
 * how entries become texts and screen lines. RankResult works on the global HighScoreTable,
 * counted from 1, and moves entries down in it, so the ranking tests fill or reset the table
 * first. The place it returns is what ViewLineOf takes, and 0 means no place. ResultEntry turns
 * numbers into the texts of an entry, and EntryLine lays a stored entry out in 80 columns.
 */
#include "scores/ranking.h"

#include "scores_test_support.h"

namespace {

using Ranking = ScoresTest;

// Place n holds the score 1000 * (101 - n): 100000 at place 1 down to 1000 at place 100.
void FillDescending() {
  for (int place = 1; place <= HighScorePlaces; ++place) {
    HighScoreTable[place] = DefaultHighScoreEntry;
    HighScoreTable[place].ScoreText = RightAligned(std::to_string(1000 * (101 - place)), 10);
    // The name keeps the place an entry started from, so a shift of the table shows.
    HighScoreTable[place].Name = "Platz " + std::to_string(place);
  }
}

// Blanks may lead and one sign may stand right before the digits, but anything after the digits
// makes the whole text 0. A number outside int32_t also gives 0 and not the nearest limit:
// 2147483647 is read, 2147483648 is 0.
TEST_F(Ranking, ScoreTextsAreReadAsDecimalNumbersOrZero) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"     00000", 0},
      {"      4711", 4711},
      {"4711", 4711},
      {"-12", -12},
      {"  +7", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"99999999999", 0},
      {"", 0},
      {"    ", 0},
      {"12 ", 0},
      {"1 2", 0},
      {"12a", 0},
      {"-", 0},
      {"\x8E", 0},
      {" - 5", 0},
      {"0000000042", 42},
  };
  for (const auto& c : cases) EXPECT_EQ(ScoreTextValue(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(Ranking, NewPlacesAndViewLines) {
  const struct {
    const char* what;
    int32_t score;
    int place;
    int line;
  } cases[] = {
      {"beats place 1", 100001, 1, 1},
      {"equal to place 5 goes below it", 96000, 6, 1},
      {"between places 5 and 6", 95500, 6, 1},
      {"place 7", 94500, 7, 2},
      {"equal to place 49", 52000, 50, 9},
      {"just above the last place", 1001, 100, 18},
      {"equal to the last place", 1000, 0, 0},
      {"below every place", 999, 0, 0},
      {"negative", -5, 0, 0},
  };
  for (const auto& c : cases) {
    // RankResult changes the table, so each case fills it anew. Place 5 holds 1000 * 96 = 96000,
    // and an equal score goes below it to place 6.
    FillDescending();
    const int p = RankResult(c.score);
    EXPECT_EQ(p, c.place) << c.what;
    if (p == 0) {
      EXPECT_EQ(HighScoreTable[100].Name, "Platz 100") << c.what << ": the table is unchanged";
      continue;
    }
    EXPECT_EQ(ViewLineOf(p), c.line) << c.what;
    // The places from p on moved down by one; the old last place is gone.
    for (int place = 1; place < p; ++place)
      EXPECT_EQ(HighScoreTable[place].Name, "Platz " + std::to_string(place)) << c.what;
    // With p = 7 the old place 7 is now at 8 and the old place 100 has dropped out; with p = 100
    // the loop does not run.
    for (int place = p + 1; place <= HighScorePlaces; ++place)
      EXPECT_EQ(HighScoreTable[place].Name, "Platz " + std::to_string(place - 1)) << c.what;
  }
}

TEST_F(Ranking, ViewLineRunsFromTheTopToTheBottomLineOfTheView) {
  for (int p = 1; p <= HighScorePlaces; ++p) {
    const int t = ViewLineOf(p);
    EXPECT_GE(t, 1) << p;
    EXPECT_LE(t, ViewLines) << p;
    // p - t + 1 is the place on the top line of the view.
    EXPECT_GE(p - t + 1, 1) << p << ": the view starts before place 1";
    EXPECT_LE(p - t + ViewLines, HighScorePlaces) << p << ": the view ends after place 100";
    if (p > 1) {
      EXPECT_GE(t, ViewLineOf(p - 1)) << p;
    }
  }
  EXPECT_EQ(ViewLineOf(50), 9);
  EXPECT_EQ(50 - ViewLineOf(50) + 1, 42);
  EXPECT_EQ(ViewLineOf(100), 18);
}

TEST_F(Ranking, ZeroAgainstTheDefaultTableGetsNoPlace) {
  ResetHighScores();
  EXPECT_EQ(RankResult(0), 0);
  EXPECT_EQ(RankResult(1), 1);
}

TEST_F(Ranking, TextsThatAreNoNumbersCountAsZero) {
  ResetHighScores();
  HighScoreTable[1].ScoreText = "abc";
  HighScoreTable[2].ScoreText = "-10";
  EXPECT_EQ(RankResult(0), 2) << "0 is not above the 0 of place 1, but above -10";
}

// INT32_MIN has 11 characters, one more than the score text holds, so its last digit is cut and
// -214748364 stays; 1234 lines become 123 in the same way.
TEST_F(Ranking, ResultEntriesHoldTheirTextsRightAligned) {
  const struct {
    int32_t score;
    int16_t lines;
    Date date;
    HighScoreEntry expected;
  } cases[] = {
      {4711, 42, {2024, 3, 5}, {"      4711", " 42", "", " 5", " 3", "2024"}},
      {0, 0, {1999, 12, 31}, {"         0", "  0", "", "31", "12", "1999"}},
      {-250, 7, {2000, 1, 1}, {"      -250", "  7", "", " 1", " 1", "2000"}},
      {2147483647, 999, {2010, 10, 9}, {"2147483647", "999", "", " 9", "10", "2010"}},
      {INT32_MIN, 1234, {2010, 10, 9}, {"-214748364", "123", "", " 9", "10", "2010"}},
      {12, 12345, {2010, 10, 9}, {"        12", "123", "", " 9", "10", "2010"}},
  };
  for (const auto& c : cases) {
    const HighScoreEntry e = ResultEntry(c.score, c.lines, c.date);
    for (int field = 0; field < FieldsPerEntry; ++field)
      EXPECT_EQ(EntryField(e, field), EntryField(c.expected, field)) << c.score << ", " << field;
  }
}

TEST_F(Ranking, EntryLinesPutEveryFieldInItsColumns) {
  HighScoreTable[7] = {"      4711", " 42", "Anna", " 5", " 3", "2024"};
  HighScoreTable[100] = {"1", "", "", "", "", ""};
  const std::string line = EntryLine(7);
  ASSERT_EQ(line.size(), 80u);
  // Columns counted from 1 as on the screen.
  const auto at = [&](int first, int last) {
    // Turns columns counted from 1, both ends included, into a start and a length: at(5, 7) is
    // substr(4, 3).
    return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  };
  EXPECT_EQ(at(1, 1), "\xB3");
  EXPECT_EQ(at(2, 4), "   ");
  EXPECT_EQ(at(5, 7), "  7");
  EXPECT_EQ(at(8, 12), ".    ");
  EXPECT_EQ(at(13, 22), "      4711");
  EXPECT_EQ(at(23, 27), "     ");
  EXPECT_EQ(at(28, 30), " 42");
  EXPECT_EQ(at(31, 38), "        ");
  EXPECT_EQ(at(39, 58), "                Anna");
  EXPECT_EQ(at(59, 65), "       ");
  EXPECT_EQ(at(66, 75), " 5. 3.2024");
  EXPECT_EQ(at(76, 80), "   \xB3 ");
  const std::string last = EntryLine(100);
  ASSERT_EQ(last.size(), 80u);
  EXPECT_EQ(last.substr(4, 3), "100");
  EXPECT_EQ(last.substr(12, 10), "         1");
  EXPECT_EQ(last.substr(38, 20), std::string(20, ' ')) << "an empty name is 20 blanks";
  // The dots are drawn even for an empty date, around two, two and four blanks.
  EXPECT_EQ(last.substr(65, 10), "  .  .    ");
}

}  // namespace
