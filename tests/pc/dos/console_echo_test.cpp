/*
 * Checks which text of the screen reaches the echo sink, and when. Console output is held back
 * until the first key wait, which prints it; later key waits print nothing, and EchoFlush prints
 * the text left at the end. Each test compares the whole string that the sink has gathered.
 */
#include "pc/dos/console_echo.h"

#include <gtest/gtest.h>

#include "pc/video/video.h"
#include "support/fake_host.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

class ConsoleEcho : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVideoMode(TextMode);
    // The false asks for plain text without colour codes.
    SetEchoSink([this](std::string_view text) { out += text; }, false);
    InitTextWriter();
    ResetConsole();
  }
  FakeHostScope fake;
  std::string out;
};

TEST_F(ConsoleEcho, TextBeforeTheFirstKeyWaitIsPrintedThere) {
  ConsoleWrite("-> Falscher Parameter !");
  ConsoleWriteLineEnd();
  // The bytes are ü and ß in the PC's code page and come out as UTF-8. The literal is split
  // because the e would otherwise be read as another hex digit.
  ConsoleWrite(
      "Gr\x81\xE1"
      "e");
  EXPECT_EQ(out, "");
  EchoKeyWait();
  EXPECT_EQ(out, "-> Falscher Parameter !\nGrüße\n");
  // Later screens are not printed until the program ends.
  out.clear();
  ConsoleWrite("Seite 2");
  EchoKeyWait();
  EXPECT_EQ(out, "");
}

TEST_F(ConsoleEcho, TextAfterTheLastKeyWaitIsPrintedAtTheEnd) {
  // Uses up the one printing at a key wait, so only the flush can print what follows.
  EchoKeyWait();
  SetVideoMode(GraphicsMode);
  SetVideoMode(TextMode);
  WriteEscaped(
      "\\v\x0E"
      "Auf Wiedersehen\n\r\n\r");
  EchoFlush();
  EXPECT_EQ(out, "Auf Wiedersehen\n\n");
}

TEST_F(ConsoleEcho, RowsThatScrollAwayAreKept) {
  EchoKeyWait();
  // More rows than the text screen holds, so the first ones have scrolled off before the flush.
  for (int i = 0; i < 30; ++i) {
    ConsoleWrite(std::string(1, static_cast<char>('A' + i % 26)));
    ConsoleWriteLineEnd();
  }
  EchoFlush();
  std::string expected;
  for (int i = 0; i < 30; ++i) expected += std::string(1, static_cast<char>('A' + i % 26)) + "\n";
  EXPECT_EQ(out, expected);
}

TEST_F(ConsoleEcho, ColouredBlanksStayAndAnsiColoursFollowTheAttributes) {
  // Replaces the sink from SetUp, this time with colours.
  SetEchoSink([this](std::string_view text) { out += text; }, true);
  ConsoleTextColour(0);
  ConsoleTextBackground(4);
  ConsoleWrite("  ");
  ConsoleTextColour(7);
  ConsoleTextBackground(0);
  ConsoleWriteLineEnd();
  EchoFlush();
  // Black on red for the two blanks, then back to the terminal's colours.
  EXPECT_EQ(out, "\x1b[0;30;41m  \x1b[0m\n");
}

TEST_F(ConsoleEcho, NothingIsPrintedFromTheGraphicsScreen) {
  EchoKeyWait();
  SetVideoMode(GraphicsMode);
  EchoFlush();
  EXPECT_EQ(out, "");
}

}  // namespace
