#include <ostream>
#include <string>

#include "support/case_names.h"
#include "text_test_support.h"

namespace {

using ConsoleTest = TextScreenTest;

TEST_F(ConsoleTest, WritesAtTheCursorInItsColours) {
  ConsoleTextColour(14);
  ConsoleTextBackground(1);
  ConsoleGoTo(5, 3);
  ConsoleWrite("Spa\xE1");
  EXPECT_EQ(RowText(2, 4, 4), "Spa\xE1");
  for (int c = 4; c < 8; ++c) EXPECT_EQ(TextAttr(c, 2), 0x1E);
  EXPECT_EQ(ConsoleColumn(), 9);
  EXPECT_EQ(ConsoleRow(), 3);
}

TEST_F(ConsoleTest, ColoursKeepFourBitsEach) {
  ConsoleTextColour(0x1F);
  ConsoleTextBackground(0x1C);
  ConsoleWrite("x");
  EXPECT_EQ(TextAttr(0, 0), 0xCF);
}

TEST_F(ConsoleTest, TextEndingInTheLastColumnLeavesNoEmptyRow) {
  ConsoleGoTo(1, 1);
  ConsoleWrite(std::string(80, '='));
  EXPECT_EQ(ConsoleColumn(), 1);
  EXPECT_EQ(ConsoleRow(), 2);
  ConsoleWrite("next");
  EXPECT_EQ(RowText(0), std::string(80, '='));
  EXPECT_EQ(RowText(1, 0, 5), "next ");
}

TEST_F(ConsoleTest, LongTextWrapsOntoTheNextRow) {
  ConsoleGoTo(75, 4);
  ConsoleWrite("0123456789");
  EXPECT_EQ(RowText(3, 74), "012345");
  EXPECT_EQ(RowText(4, 0, 5), "6789 ");
  EXPECT_EQ(ConsoleColumn(), 5);
  EXPECT_EQ(ConsoleRow(), 5);
}

TEST_F(ConsoleTest, LineEndGoesToTheStartOfTheNextRow) {
  ConsoleGoTo(30, 7);
  ConsoleWrite("ab");
  ConsoleWriteLineEnd();
  EXPECT_EQ(ConsoleColumn(), 1);
  EXPECT_EQ(ConsoleRow(), 8);
  ConsoleWrite(std::string(79, '-'));
  ConsoleWriteLineEnd();
  EXPECT_EQ(ConsoleRow(), 9);
}

TEST_F(ConsoleTest, BottomRightCellScrollsTheScreen) {
  FillRowsWithLetters();
  ConsoleTextBackground(4);
  ConsoleGoTo(80, 25);
  ConsoleWrite("Z");
  EXPECT_EQ(RowText(0), std::string(80, 'b'));
  EXPECT_EQ(TextChar(79, 23), 'Z');
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(TextAttr(0, 24), 0x47);
  EXPECT_EQ(ConsoleColumn(), 1);
  EXPECT_EQ(ConsoleRow(), 25);
}

TEST_F(ConsoleTest, LineEndOnTheBottomRowScrolls) {
  FillRowsWithLetters();
  ConsoleGoTo(10, 25);
  ConsoleWriteLineEnd();
  EXPECT_EQ(RowText(23), std::string(80, 'y'));
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(ConsoleColumn(), 1);
  EXPECT_EQ(ConsoleRow(), 25);
}

TEST_F(ConsoleTest, ControlCharactersActAsOnTheDosConsole) {
  FillRowsWithLetters();
  ConsoleGoTo(10, 5);
  ConsoleWrite("\a");
  EXPECT_EQ(fake.Host.Bells, 1);
  EXPECT_EQ(TextChar(9, 4), 'e');
  EXPECT_EQ(ConsoleColumn(), 10);
  ConsoleWrite("AB\bC");  // backspace moves back without erasing
  EXPECT_EQ(RowText(4, 9, 3), "ACe");
  EXPECT_EQ(ConsoleColumn(), 12);
  ConsoleWrite("\n");  // line feed keeps the column
  EXPECT_EQ(ConsoleColumn(), 12);
  EXPECT_EQ(ConsoleRow(), 6);
  ConsoleWrite("\r");
  EXPECT_EQ(ConsoleColumn(), 1);
  ConsoleWrite("\b");  // not past the left edge
  EXPECT_EQ(ConsoleColumn(), 1);
  EXPECT_EQ(ConsoleRow(), 6);
  ConsoleWrite(std::string("\x1b\x00\x09", 3));  // other control bytes are visible characters
  EXPECT_EQ(RowText(5, 0, 3), std::string("\x1b\x00\x09", 3));
}

TEST_F(ConsoleTest, BackspaceStopsAtTheWindowsLeftEdge) {
  ConsoleWindow(21, 3, 40, 10);
  ConsoleGoTo(2, 4);
  ConsoleWrite("\b\b\bk");
  EXPECT_EQ(TextChar(20, 5), 'k');
  EXPECT_EQ(TextChar(19, 5), ' ');
  EXPECT_EQ(ConsoleColumn(), 2);
  EXPECT_EQ(ConsoleRow(), 4);
}

TEST_F(ConsoleTest, ClearScreenBlanksTheWindowInTheCurrentColours) {
  FillRowsWithLetters();
  ConsoleWindow(5, 3, 10, 6);
  ConsoleTextColour(2);
  ConsoleTextBackground(3);
  ConsoleGoTo(4, 2);
  ConsoleClearScreen();
  for (int r = 2; r <= 5; ++r) {
    EXPECT_EQ(RowText(r, 4, 6), std::string(6, ' '));
    EXPECT_EQ(TextAttr(4, r), 0x32);
    EXPECT_EQ(TextChar(3, r), 'a' + r);
    EXPECT_EQ(TextChar(10, r), 'a' + r);
  }
  EXPECT_EQ(TextChar(4, 1), 'b');
  EXPECT_EQ(TextChar(4, 6), 'g');
  ExpectCursorAt(4, 2);
}

TEST_F(ConsoleTest, WindowConfinesWrapAndScroll) {
  FillRowsWithLetters();
  ConsoleWindow(11, 6, 20, 8);  // 10 x 3 cells
  ExpectCursorAt(10, 5);
  EXPECT_EQ(ConsoleColumn(), 1);
  EXPECT_EQ(ConsoleRow(), 1);
  ConsoleWrite("0123456789abcdefghijABCDEFGHIJxyz");
  EXPECT_EQ(RowText(5, 10, 10), "abcdefghij");
  EXPECT_EQ(RowText(6, 10, 10), "ABCDEFGHIJ");
  EXPECT_EQ(RowText(7, 10, 10), "xyz       ");
  EXPECT_EQ(ConsoleColumn(), 4);
  EXPECT_EQ(ConsoleRow(), 3);
  ExpectCursorAt(13, 7);
  for (int r : {5, 6, 7}) {
    const char letter = static_cast<char>('a' + r);
    EXPECT_EQ(RowText(r, 0, 10), std::string(10, letter));
    EXPECT_EQ(RowText(r, 20), std::string(60, letter));
  }
  EXPECT_EQ(RowText(4), std::string(80, 'e'));
  EXPECT_EQ(RowText(8), std::string(80, 'i'));
}

struct GoToCase {
  int Column, row;
  bool Taken;
};

void PrintTo(const GoToCase& g, std::ostream* os) {
  *os << "{column " << g.Column << ", row " << g.row << (g.Taken ? ", taken}" : ", ignored}");
}

std::string GoToName(const ::testing::TestParamInfo<GoToCase>& info) {
  const GoToCase& g = info.param;
  return "Column" + NamePart(g.Column) + "Row" + NamePart(g.row) + (g.Taken ? "Taken" : "Ignored");
}

class ConsoleGoToTest : public TextScreenTest, public ::testing::WithParamInterface<GoToCase> {};

TEST_P(ConsoleGoToTest, OnlyPositionsInsideTheWindowAreTaken) {
  const GoToCase& g = GetParam();
  ConsoleWindow(11, 6, 20, 8);
  ConsoleGoTo(2, 2);
  ConsoleGoTo(g.Column, g.row);
  if (g.Taken) {
    EXPECT_EQ(ConsoleColumn(), g.Column);
    EXPECT_EQ(ConsoleRow(), g.row);
  } else {
    EXPECT_EQ(ConsoleColumn(), 2);
    EXPECT_EQ(ConsoleRow(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Window, ConsoleGoToTest,
                         ::testing::Values(GoToCase{1, 1, true}, GoToCase{10, 3, true},
                                           GoToCase{0, 1, false}, GoToCase{1, 0, false},
                                           GoToCase{11, 1, false}, GoToCase{1, 4, false},
                                           GoToCase{-3, 2, false}, GoToCase{80, 25, false}),
                         GoToName);

struct WindowCase {
  int X1, y1, x2, y2;
};

void PrintTo(const WindowCase& w, std::ostream* os) {
  *os << "{from " << w.X1 << "," << w.y1 << " to " << w.x2 << "," << w.y2 << "}";
}

std::string WindowName(const ::testing::TestParamInfo<WindowCase>& info) {
  const WindowCase& w = info.param;
  return "From" + NamePart(w.X1) + "_" + NamePart(w.y1) + "To" + NamePart(w.x2) + "_" +
         NamePart(w.y2);
}

class ConsoleBadWindowTest : public TextScreenTest,
                             public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ConsoleBadWindowTest, IsIgnored) {
  const WindowCase& w = GetParam();
  ConsoleWindow(3, 4, 30, 20);
  ConsoleGoTo(5, 6);
  ConsoleWindow(w.X1, w.y1, w.x2, w.y2);
  ExpectCursorAt(6, 8);
  ConsoleGoTo(1, 1);
  ExpectCursorAt(2, 3);
  ConsoleGoTo(28, 17);
  ExpectCursorAt(29, 19);
}

INSTANTIATE_TEST_SUITE_P(Window, ConsoleBadWindowTest,
                         ::testing::Values(WindowCase{0, 1, 80, 25}, WindowCase{1, 0, 80, 25},
                                           WindowCase{1, 1, 81, 25}, WindowCase{1, 1, 80, 26},
                                           WindowCase{10, 1, 9, 25}, WindowCase{1, 10, 80, 9}),
                         WindowName);

TEST_F(ConsoleTest, SingleCellWindowIsValid) {
  ConsoleWindow(80, 25, 80, 25);
  ExpectCursorAt(79, 24);
  ConsoleWrite("q");
  ExpectCursorAt(79, 24);
  EXPECT_EQ(TextChar(79, 24), ' ');  // written, then scrolled out of the one-row window
}

// The high-score table's use: a window below a fixed heading, scrolled line by line.
class ConsoleLinesTest : public TextScreenTest {
 protected:
  void SetUp() override {
    TextScreenTest::SetUp();
    FillRowsWithLetters();
    ConsoleWindow(1, 7, 80, 25);
    ConsoleTextBackground(1);
  }
};

TEST_F(ConsoleLinesTest, InsertLineAtTheTopMovesTheRowsDown) {
  ConsoleGoTo(5, 1);
  ConsoleInsertLine();
  EXPECT_EQ(RowText(5), std::string(80, 'f'));
  EXPECT_EQ(RowText(6), std::string(80, ' '));
  EXPECT_EQ(TextAttr(0, 6), 0x17);
  EXPECT_EQ(RowText(7), std::string(80, 'g'));
  EXPECT_EQ(RowText(24), std::string(80, 'x'));  // row 'y' has left the window
  ExpectCursorAt(4, 6);
}

TEST_F(ConsoleLinesTest, DeleteLineAtTheTopMovesTheRowsUp) {
  ConsoleGoTo(1, 1);
  ConsoleDeleteLine();
  EXPECT_EQ(RowText(5), std::string(80, 'f'));
  EXPECT_EQ(RowText(6), std::string(80, 'h'));
  EXPECT_EQ(RowText(23), std::string(80, 'y'));
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  EXPECT_EQ(TextAttr(79, 24), 0x17);
  ExpectCursorAt(0, 6);
}

TEST_F(ConsoleLinesTest, LinesMoveFromTheCursorRowOnly) {
  ConsoleGoTo(1, 10);  // screen row 16 counted from 1
  ConsoleDeleteLine();
  EXPECT_EQ(RowText(14), std::string(80, 'o'));
  EXPECT_EQ(RowText(15), std::string(80, 'q'));
  ConsoleInsertLine();
  EXPECT_EQ(RowText(14), std::string(80, 'o'));
  EXPECT_EQ(RowText(15), std::string(80, ' '));
  EXPECT_EQ(RowText(16), std::string(80, 'q'));
  EXPECT_EQ(RowText(24), std::string(80, 'y'));  // the blank that deleting left has gone again
}

TEST_F(ConsoleLinesTest, NarrowWindowMovesOnlyItsColumns) {
  ConsoleWindow(31, 11, 40, 13);
  ConsoleGoTo(1, 1);
  ConsoleDeleteLine();
  EXPECT_EQ(RowText(10, 30, 10), std::string(10, 'l'));
  EXPECT_EQ(RowText(12, 30, 10), std::string(10, ' '));
  EXPECT_EQ(TextChar(29, 10), 'k');
  EXPECT_EQ(TextChar(40, 10), 'k');
  EXPECT_EQ(TextChar(30, 13), 'n');
}

TEST_F(ConsoleTest, ResetRestoresColoursAndTheWholeScreen) {
  ConsoleTextColour(1);
  ConsoleTextBackground(2);
  ConsoleWindow(10, 10, 20, 20);
  ResetConsole();
  ConsoleGoTo(80, 1);
  EXPECT_EQ(ConsoleColumn(), 80);
  ConsoleWrite("r");
  EXPECT_EQ(TextAttr(79, 0), 0x07);
  EXPECT_EQ(ConsoleRow(), 2);
}

}  // namespace

namespace {

TEST_F(ConsoleTest, GlyphWritingShowsControlBytesAndStillWraps) {
  ConsoleGoTo(78, 3);
  ConsoleWriteGlyphs(std::string("\a\n\r\b", 4));
  EXPECT_EQ(fake.Host.Bells, 0);
  EXPECT_EQ(RowText(2, 77, 3), std::string("\a\n\r", 3));
  EXPECT_EQ(TextChar(0, 3), '\b');  // the fourth byte wrapped onto the next row
  EXPECT_EQ(ConsoleColumn(), 2);
  EXPECT_EQ(ConsoleRow(), 4);
}

}  // namespace
