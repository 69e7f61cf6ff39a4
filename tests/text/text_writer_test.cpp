#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "support/case_names.h"
#include "text_test_support.h"

namespace {

using TextWriterTest = TextScreenTest;

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST_F(TextWriterTest, InitSetsStartValuesAndBrightBackgrounds) {
  SetTextColours(3, 4);
  SetWindow(5, 5, 10, 10);
  SetBlink(1);
  EXPECT_TRUE(Video.Blink);
  InitTextWriter();
  EXPECT_EQ(TextWriter.Foreground, 7);
  EXPECT_EQ(TextWriter.Background, 0);
  EXPECT_EQ(TextWriter.Window.Left, 0);
  EXPECT_EQ(TextWriter.Window.Top, 0);
  EXPECT_EQ(TextWriter.Window.Right, 79);
  EXPECT_EQ(TextWriter.Window.Bottom, 24);
  EXPECT_EQ(TextWriter.LastKey.Character, 255);
  EXPECT_EQ(TextWriter.LastKey.ScanCode, 0);
  EXPECT_FALSE(Video.Blink);
  SetBlink(0);
  EXPECT_FALSE(Video.Blink);
}

TEST_F(TextWriterTest, EmptyStringChangesNothing) {
  FillRowsWithLetters();
  GotoCell(12, 7);
  const auto before = Video.Text;
  WriteEscaped("");
  EXPECT_EQ(Video.Text, before);
  ExpectCursorAt(12, 7);
}

TEST_F(TextWriterTest, PlainTextGoesIntoCellsInTheWriterColours) {
  SetTextColours(14, 1);
  GotoCell(3, 2);
  WriteEscaped("Gr\x94\xE1");  // umlaut and sharp s in code page 437
  EXPECT_EQ(RowText(2, 3, 4), "Gr\x94\xE1");
  for (int c = 3; c < 7; ++c) EXPECT_EQ(TextAttr(c, 2), 0x1E);
  ExpectCursorAt(7, 2);
}

TEST_F(TextWriterTest, ControlBytesOtherThanBellLineFeedAndReturnAreVisible) {
  WriteEscaped(Bytes({0, 1, 9, 8, 27}));
  EXPECT_EQ(RowText(0, 0, 5), Bytes({0, 1, 9, 8, 27}));
  ExpectCursorAt(5, 0);
}

TEST_F(TextWriterTest, EndOfRowWrapsToTheNextRow) {
  GotoCell(78, 3);
  WriteEscaped("xyz");
  EXPECT_EQ(RowText(3, 78, 2), "xy");
  EXPECT_EQ(TextChar(0, 4), 'z');
  ExpectCursorAt(1, 4);
}

TEST_F(TextWriterTest, BottomRightCellScrollsInTheCurrentColours) {
  FillRowsWithLetters();
  SetTextColours(2, 1);
  GotoCell(79, 24);
  WriteEscaped("!");
  EXPECT_EQ(RowText(0), std::string(80, 'b'));  // row 'a' has scrolled away
  EXPECT_EQ(RowText(23, 0, 79), std::string(79, 'y'));
  EXPECT_EQ(TextChar(79, 23), '!');
  EXPECT_EQ(TextAttr(79, 23), 0x12);
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  for (int c = 0; c < TextColumns; ++c) EXPECT_EQ(TextAttr(c, 24), 0x12);
  ExpectCursorAt(0, 24);
}

TEST_F(TextWriterTest, LineFeedOnTheBottomRowScrollsAndKeepsTheColumn) {
  FillRowsWithLetters();
  GotoCell(33, 24);
  WriteEscaped("\n");
  EXPECT_EQ(RowText(23), std::string(80, 'y'));
  EXPECT_EQ(RowText(24), std::string(80, ' '));
  ExpectCursorAt(33, 24);
}

TEST_F(TextWriterTest, LineFeedAboveTheBottomOnlyMovesDown) {
  FillRowsWithLetters();
  const auto before = Video.Text;
  GotoCell(33, 10);
  WriteEscaped("\n");
  EXPECT_EQ(Video.Text, before);
  ExpectCursorAt(33, 11);
}

TEST_F(TextWriterTest, CarriageReturnGoesToTheLeftEdgeOfTheSameRow) {
  FillRowsWithLetters();
  const auto before = Video.Text;
  GotoCell(40, 9);
  WriteEscaped("\r");
  EXPECT_EQ(Video.Text, before);
  ExpectCursorAt(0, 9);
  SetWindow(20, 5, 60, 15);
  GotoCell(30, 4);
  WriteEscaped("\r");
  ExpectCursorAt(20, 9);
}

TEST_F(TextWriterTest, ProgramLineEndsAreLineFeedThenReturn) {
  WriteEscaped("ab\n\rcd");
  EXPECT_EQ(RowText(0, 0, 2), "ab");
  EXPECT_EQ(RowText(1, 0, 2), "cd");
  ExpectCursorAt(2, 1);
}

TEST_F(TextWriterTest, BellSoundsAndWritesNothing) {
  FillRowsWithLetters();
  const auto before = Video.Text;
  GotoCell(5, 5);
  WriteEscaped("\a");
  EXPECT_EQ(fake.Host.Bells, 1);
  EXPECT_EQ(Video.Text, before);
  ExpectCursorAt(5, 5);
}

TEST_F(TextWriterTest, RepeatWritesTheCharacterCountTimes) {
  FillRowsWithLetters();
  SetTextColours(15, 4);
  GotoCell(10, 3);
  WriteEscaped(Bytes({'\\', 'w', ' ', 14}) + "|");
  EXPECT_EQ(RowText(3, 10, 15), std::string(14, ' ') + "|");
  for (int c = 10; c < 25; ++c) EXPECT_EQ(TextAttr(c, 3), 0x4F);
  EXPECT_EQ(TextChar(9, 3), 'd');
  EXPECT_EQ(TextChar(25, 3), 'd');
  ExpectCursorAt(25, 3);
}

TEST_F(TextWriterTest, RepeatCountZeroWritesNothing) {
  FillRowsWithLetters();
  const auto before = Video.Text;
  GotoCell(10, 3);
  WriteEscaped(Bytes({'\\', 'w', '*', 0}));
  EXPECT_EQ(Video.Text, before);
  ExpectCursorAt(10, 3);
}

TEST_F(TextWriterTest, RepeatedControlBytesActAsThemselves) {
  GotoCell(7, 2);
  WriteEscaped(Bytes({'\\', 'w', 10, 3, '\\', 'w', 7, 2, '\\', 'w', 13, 1, 'q'}));
  EXPECT_EQ(fake.Host.Bells, 2);
  EXPECT_EQ(TextChar(0, 5), 'q');
  ExpectCursorAt(1, 5);
}

struct MoveCase {
  const char* Name;
  int FromColumn, fromRow;
  char Command;
  int Count;
  int ToColumn, toRow;
};

void PrintTo(const MoveCase& m, std::ostream* os) {
  *os << m.Name << " {from " << m.FromColumn << "," << m.fromRow << ", \\" << m.Command << " "
      << m.Count << ", to " << m.ToColumn << "," << m.toRow << "}";
}

class TextWriterMoveTest : public TextScreenTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(TextWriterMoveTest, MovesWithoutWritingOrScrolling) {
  const MoveCase& m = GetParam();
  FillRowsWithLetters();
  const auto before = Video.Text;
  GotoCell(m.FromColumn, m.fromRow);
  WriteEscaped(Bytes({'\\', m.Command, m.Count}));
  EXPECT_EQ(Video.Text, before);
  ExpectCursorAt(m.ToColumn, m.toRow);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, TextWriterMoveTest,
    ::testing::Values(MoveCase{"UpWithinWindow", 10, 8, 'o', 3, 10, 5},
                      MoveCase{"UpStopsOnTopRow", 10, 3, 'o', 9, 10, 0},
                      MoveCase{"UpByTheMostStopsOnTopRow", 10, 24, 'o', 255, 10, 0},
                      MoveCase{"DownWithinWindow", 10, 8, 'u', 3, 10, 11},
                      MoveCase{"DownStopsOnBottomRow", 10, 20, 'u', 9, 10, 24},
                      MoveCase{"BackWithinRow", 10, 8, 'l', 4, 6, 8},
                      MoveCase{"BackPastRowStartContinuesAbove", 2, 5, 'l', 5, 77, 4},
                      MoveCase{"BackPastFirstCellStops", 3, 1, 'l', 200, 0, 0},
                      MoveCase{"ForwardWithinRow", 10, 8, 'r', 4, 14, 8},
                      MoveCase{"ForwardPastRowEndContinuesBelow", 78, 5, 'r', 3, 1, 6},
                      MoveCase{"ForwardPastLastCellStopsOnBottomRow", 70, 24, 'r', 200, 79, 24},
                      MoveCase{"ForwardFromRowAboveStopsOnLastCell", 70, 23, 'r', 255, 79, 24}),
    CaseName<MoveCase>);

TEST_F(TextWriterTest, MovesAreLimitedToTheWindow) {
  SetWindow(10, 5, 19, 9);  // 10 x 5 cells
  GotoCell(3, 1);
  WriteEscaped(Bytes({'\\', 'l', 100}));
  ExpectCursorAt(10, 5);
  WriteEscaped(Bytes({'\\', 'r', 100}));
  ExpectCursorAt(19, 9);
  WriteEscaped(Bytes({'\\', 'l', 11}));
  ExpectCursorAt(18, 8);
  WriteEscaped(Bytes({'\\', 'o', 50}));
  ExpectCursorAt(18, 5);
  WriteEscaped(Bytes({'\\', 'u', 50}));
  ExpectCursorAt(18, 9);
}

struct EscapeTextCase {
  const char* Name;
  std::string Coded;
  std::string Written;  // on row 0 from column 0
};

void PrintTo(const EscapeTextCase& e, std::ostream* os) {
  *os << e.Name << " {coded " << Quoted(e.Coded) << ", written " << Quoted(e.Written) << "}";
}

class TextWriterEscapeTextTest : public TextScreenTest,
                                 public ::testing::WithParamInterface<EscapeTextCase> {};

TEST_P(TextWriterEscapeTextTest, WritesExactlyTheText) {
  const EscapeTextCase& e = GetParam();
  WriteEscaped(e.Coded);
  EXPECT_EQ(RowText(0, 0, static_cast<int>(e.Written.size()) + 1), e.Written + " ");
  ExpectCursorAt(static_cast<int>(e.Written.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, TextWriterEscapeTextTest,
    ::testing::Values(EscapeTextCase{"UnknownCommandDropsOnlyTheBackslash", "\\x", "x"},
                      EscapeTextCase{"UnknownCommandInText", "a\\qb", "aqb"},
                      EscapeTextCase{"UppercaseIsNotACommand", "\\V1", "V1"},
                      EscapeTextCase{"DoubledBackslash", "\\\\", "\\"},
                      EscapeTextCase{"DoubledBackslashBeforeCommandLetter", "\\\\v", "\\v"},
                      EscapeTextCase{"FourBackslashes", "a\\\\\\\\b", "a\\\\b"},
                      EscapeTextCase{"ColourEscapeWritesNothing",
                                     "a\\v\x05"
                                     "b",
                                     "ab"}),
    CaseName<EscapeTextCase>);

// A string that stops inside an escape. The bytes that would complete the escape follow the
// string in memory, so reading past its end would show on the screen or in the colours.
struct CutEscapeCase {
  const char* Name;
  std::string Coded;
  std::string AfterEnd;
  std::string Written;
};

void PrintTo(const CutEscapeCase& e, std::ostream* os) {
  *os << e.Name << " {coded " << Quoted(e.Coded) << ", after the end " << Quoted(e.AfterEnd)
      << ", written " << Quoted(e.Written) << "}";
}

class TextWriterCutEscapeTest : public TextScreenTest,
                                public ::testing::WithParamInterface<CutEscapeCase> {};

TEST_P(TextWriterCutEscapeTest, StopsAtTheStringEnd) {
  const CutEscapeCase& e = GetParam();
  const std::string memory = e.Coded + e.AfterEnd;
  WriteEscaped(std::string_view(memory.data(), e.Coded.size()));
  EXPECT_EQ(RowText(0, 0, 10), e.Written + std::string(10 - e.Written.size(), ' '));
  EXPECT_EQ(TextWriter.Foreground, 7);
  EXPECT_EQ(TextWriter.Background, 0);
  ExpectCursorAt(static_cast<int>(e.Written.size()), 0);

  // The same string in a block of exactly its size, for the address sanitizer to watch.
  SetUp();
  const auto exact = std::make_unique<char[]>(e.Coded.size());
  std::memcpy(exact.get(), e.Coded.data(), e.Coded.size());
  WriteEscaped(std::string_view(exact.get(), e.Coded.size()));
  EXPECT_EQ(RowText(0, 0, 10), e.Written + std::string(10 - e.Written.size(), ' '));
  ExpectCursorAt(static_cast<int>(e.Written.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, TextWriterCutEscapeTest,
    ::testing::Values(CutEscapeCase{"LoneBackslash", "\\", "\\", ""},
                      CutEscapeCase{"TrailingBackslash", "ab\\", "\\", "ab"},
                      CutEscapeCase{"ForegroundWithoutParameter", "ab\\v", "\x0C", "ab"},
                      CutEscapeCase{"BackgroundWithoutParameter", "\\h", "\x03", ""},
                      CutEscapeCase{"UpWithoutParameter", "\\u", "\x05", ""},
                      CutEscapeCase{"ForwardWithoutParameter", "a\\r", "\x05", "a"},
                      CutEscapeCase{"RepeatWithoutBytes", "a\\w", "*\x05", "a"},
                      CutEscapeCase{"RepeatWithoutCount", "a\\w*", "\x05", "a"}),
    CaseName<CutEscapeCase>);

TEST_F(TextWriterTest, ColourEscapeLastsIntoLaterStrings) {
  WriteEscaped(
      "\\v\x09"
      "AB");
  WriteEscaped("CD");
  EXPECT_EQ(RowText(0, 0, 4), "ABCD");
  for (int c = 0; c < 4; ++c) EXPECT_EQ(TextAttr(c, 0), 0x09);
  EXPECT_EQ(TextWriter.Foreground, 9);
}

struct ColourCase {
  int Foreground, background;
  uint8_t Attribute;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << "{foreground " << c.Foreground << ", background " << c.background << ", attribute "
      << int{c.Attribute} << "}";
}

std::string ColourName(const ::testing::TestParamInfo<ColourCase>& info) {
  return "Foreground" + NamePart(info.param.Foreground) + "Background" +
         NamePart(info.param.background);
}

class TextWriterColourTest : public TextScreenTest,
                             public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TextWriterColourTest, AttributeKeepsTheLowFourBitsOfEachColour) {
  const ColourCase& c = GetParam();
  WriteEscaped(Bytes({'\\', 'v', c.Foreground, '\\', 'h', c.background, 'X', '\\', 'w', ' ', 1}));
  EXPECT_EQ(TextAttr(0, 0), c.Attribute);
  EXPECT_EQ(TextAttr(1, 0), c.Attribute);
  // Scrolling blanks in the same colours.
  GotoCell(0, 24);
  WriteEscaped("\n");
  EXPECT_EQ(TextAttr(40, 24), c.Attribute);
}

INSTANTIATE_TEST_SUITE_P(Escapes, TextWriterColourTest,
                         ::testing::Values(ColourCase{9, 0, 0x09}, ColourCase{0x1A, 0, 0x0A},
                                           ColourCase{0xFF, 0x13, 0x3F}, ColourCase{7, 0x0C, 0xC7},
                                           ColourCase{0x80, 0xF1, 0x10}),
                         ColourName);

TEST_F(TextWriterTest, WriterAndConsoleShareTheCursorButNotTheColours) {
  ConsoleTextColour(4);
  ConsoleTextBackground(1);
  ConsoleGoTo(10, 5);
  WriteEscaped("w");
  EXPECT_EQ(TextChar(9, 4), 'w');
  EXPECT_EQ(TextAttr(9, 4), 0x07);
  ConsoleWrite("c");
  EXPECT_EQ(TextChar(10, 4), 'c');
  EXPECT_EQ(TextAttr(10, 4), 0x14);
  EXPECT_EQ(ConsoleColumn(), 12);
  EXPECT_EQ(CursorColumn(), 11);
}

TEST_F(TextWriterTest, GotoCellIsWindowRelativeAndLimited) {
  SetWindow(10, 5, 30, 15);
  GotoCell(3, 2);
  ExpectCursorAt(13, 7);
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 2);
  GotoCell(-4, -1);
  ExpectCursorAt(10, 5);
  GotoCell(200, 200);
  ExpectCursorAt(30, 15);
}

struct WindowCase {
  int X1, y1, x2, y2;
  int Left, top, right, bottom;
};

void PrintTo(const WindowCase& w, std::ostream* os) {
  *os << "{from " << w.X1 << "," << w.y1 << " to " << w.x2 << "," << w.y2 << ", window " << w.Left
      << "," << w.top << " to " << w.right << "," << w.bottom << "}";
}

std::string WindowName(const ::testing::TestParamInfo<WindowCase>& info) {
  const WindowCase& w = info.param;
  return "From" + NamePart(w.X1) + "_" + NamePart(w.y1) + "To" + NamePart(w.x2) + "_" +
         NamePart(w.y2);
}

class TextWriterWindowTest : public TextScreenTest,
                             public ::testing::WithParamInterface<WindowCase> {};

TEST_P(TextWriterWindowTest, EdgesAreClampedAndOrdered) {
  const WindowCase& w = GetParam();
  GotoCell(50, 20);
  SetWindow(static_cast<uint8_t>(w.X1), static_cast<uint8_t>(w.y1), static_cast<uint8_t>(w.x2),
            static_cast<uint8_t>(w.y2));
  EXPECT_EQ(TextWriter.Window.Left, w.Left);
  EXPECT_EQ(TextWriter.Window.Top, w.top);
  EXPECT_EQ(TextWriter.Window.Right, w.right);
  EXPECT_EQ(TextWriter.Window.Bottom, w.bottom);
  ExpectCursorAt(w.Left, w.top);
}

INSTANTIATE_TEST_SUITE_P(Window, TextWriterWindowTest,
                         ::testing::Values(WindowCase{2, 3, 40, 20, 2, 3, 40, 20},
                                           WindowCase{40, 20, 2, 3, 2, 3, 40, 20},
                                           WindowCase{200, 3, 5, 100, 5, 3, 79, 24},
                                           WindowCase{255, 255, 255, 255, 79, 24, 79, 24},
                                           WindowCase{7, 9, 7, 9, 7, 9, 7, 9}),
                         WindowName);

TEST_F(TextWriterTest, WritingStaysInsideTheWindow) {
  FillRowsWithLetters();
  SetWindow(10, 5, 14, 6);  // 5 x 2 cells
  WriteEscaped("01234567890123");
  // Three rows of five were written into two rows: the first row scrolled away.
  EXPECT_EQ(RowText(5, 10, 5), "56789");
  EXPECT_EQ(RowText(6, 10, 5), "0123 ");
  ExpectCursorAt(14, 6);
  EXPECT_EQ(RowText(5, 0, 10), std::string(10, 'f'));
  EXPECT_EQ(RowText(5, 15), std::string(65, 'f'));
  EXPECT_EQ(RowText(4), std::string(80, 'e'));
  EXPECT_EQ(RowText(7), std::string(80, 'h'));
}

TEST_F(TextWriterTest, ClearWindowFillsItInTheCurrentColours) {
  FillRowsWithLetters();
  SetWindow(3, 2, 6, 4);
  SetTextColours(0, 7);
  GotoCell(2, 2);
  ClearWindow('.');
  for (int r = 2; r <= 4; ++r) {
    EXPECT_EQ(RowText(r, 3, 4), "....");
    for (int c = 3; c <= 6; ++c) EXPECT_EQ(TextAttr(c, r), 0x70);
    EXPECT_EQ(TextChar(2, r), 'a' + r);
    EXPECT_EQ(TextChar(7, r), 'a' + r);
  }
  EXPECT_EQ(TextChar(3, 1), 'b');
  EXPECT_EQ(TextChar(3, 5), 'f');
  ExpectCursorAt(3, 2);
}

TEST_F(TextWriterTest, ScrollWindowMovesOnlyTheWindow) {
  FillRowsWithLetters();
  SetWindow(20, 10, 29, 12);
  SetTextColours(1, 2);
  ScrollWindowDown();
  EXPECT_EQ(RowText(10, 20, 10), std::string(10, ' '));
  EXPECT_EQ(TextAttr(25, 10), 0x21);
  EXPECT_EQ(RowText(11, 20, 10), std::string(10, 'k'));
  EXPECT_EQ(RowText(12, 20, 10), std::string(10, 'l'));
  EXPECT_EQ(TextChar(20, 13), 'n');
  EXPECT_EQ(TextChar(19, 12), 'm');
  ScrollWindowUp();
  ScrollWindowUp();
  EXPECT_EQ(RowText(10, 20, 10), std::string(10, 'l'));
  EXPECT_EQ(RowText(11, 20, 10), std::string(10, ' '));
  EXPECT_EQ(RowText(12, 20, 10), std::string(10, ' '));
  EXPECT_EQ(TextChar(20, 9), 'j');
}

TEST_F(TextWriterTest, ReadKeyRecordTellsOrdinaryFromExtendedKeys) {
  fake.Host.Type("a");
  fake.Host.Extended(72);
  fake.Host.Type("\x1b");
  ReadKeyRecord();
  EXPECT_EQ(TextWriter.LastKey.Kind, 1);
  EXPECT_EQ(TextWriter.LastKey.Character, 'a');
  EXPECT_EQ(TextWriter.LastKey.ScanCode, 0);
  EXPECT_EQ(TextWriter.LastKey.KeyWord, 'a');
  ReadKeyRecord();
  EXPECT_EQ(TextWriter.LastKey.Kind, 2);
  EXPECT_EQ(TextWriter.LastKey.Character, 0);
  EXPECT_EQ(TextWriter.LastKey.ScanCode, 72);
  EXPECT_EQ(TextWriter.LastKey.KeyWord, 72 << 8);
  ReadKeyRecord();
  EXPECT_EQ(TextWriter.LastKey.Kind, 1);
  EXPECT_EQ(TextWriter.LastKey.Character, 27);
  EXPECT_EQ(TextWriter.LastKey.ScanCode, 0);
  EXPECT_TRUE(fake.Host.Keys.empty());
}

struct CursorCase {
  int Lines, cellHeight;
  int Start, end;
};

void PrintTo(const CursorCase& c, std::ostream* os) {
  *os << "{" << c.Lines << " lines in a cell of " << c.cellHeight << ", scan lines " << c.Start
      << " to " << c.end << "}";
}

std::string CursorName(const ::testing::TestParamInfo<CursorCase>& info) {
  return "Lines" + NamePart(info.param.Lines) + "InCell" + NamePart(info.param.cellHeight);
}

class CursorHeightTest : public TextScreenTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorHeightTest, CursorTakesTheLowestScanLines) {
  const CursorCase& c = GetParam();
  SetCursorHeightForCell(static_cast<uint8_t>(c.Lines), c.cellHeight);
  EXPECT_EQ(Video.CursorStart, c.Start);
  EXPECT_EQ(Video.CursorEnd, c.end);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CursorHeightTest,
                         ::testing::Values(CursorCase{2, 14, 6, 7}, CursorCase{5, 14, 3, 7},
                                           CursorCase{2, 16, 14, 15}, CursorCase{5, 16, 11, 15},
                                           CursorCase{1, 16, 15, 15}, CursorCase{16, 16, 0, 15},
                                           CursorCase{40, 16, 0, 15}, CursorCase{2, 8, 6, 7},
                                           CursorCase{0, 16, CursorHiddenStart, 7},
                                           CursorCase{0, 14, CursorHiddenStart, 7}),
                         CursorName);

TEST_F(TextWriterTest, CursorShapesOfTheTextScreen) {
  SetCursorHeight(2);
  EXPECT_EQ(Video.CursorStart, TextCellHeight - 2);
  EXPECT_EQ(Video.CursorEnd, TextCellHeight - 1);
  HideCursor();
  EXPECT_EQ(Video.CursorStart, 32);
  EXPECT_EQ(Video.CursorEnd, 7);
  SetCursorHeight(5);
  EXPECT_EQ(Video.CursorStart, TextCellHeight - 5);
  SetCursorHeight(0);
  EXPECT_EQ(Video.CursorStart, 32);
}

}  // namespace
