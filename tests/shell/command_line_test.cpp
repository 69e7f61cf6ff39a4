#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "../support/fake_host.h"
#include "pc/dos/console_echo.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/video/cp437.h"
#include "pc/video/video.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

// The non-blank rows of the text screen, counted from 1, each with the attribute its characters
// share ("mixed" when they differ).
std::string ScreenDump() {
  std::string out = "SCREEN\n";
  for (int row = 0; row < TextRows; ++row) {
    int end = TextColumns;
    while (end > 0 && TextChar(end - 1, row) == ' ') --end;
    if (end == 0) continue;
    std::string text;
    int attribute = -1;
    for (int column = 0; column < end; ++column) {
      AppendUtf8(text, Cp437ToUnicode(TextChar(column, row)));
      if (TextChar(column, row) == ' ') continue;
      if (attribute == -1) attribute = TextAttr(column, row);
      if (attribute != TextAttr(column, row)) attribute = 256;
    }
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02x", attribute);
    out +=
        std::to_string(row + 1) + ":" + (attribute == 256 ? "mixed" : colour) + ":" + text + "\n";
  }
  return out + "END\n";
}

std::string EscapeRegex(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".[]{}()\\*+?^$|").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Free memory as the test wants it; at the end of the program the screen goes to stderr, where
// a death test can read it.
class BannerHost : public FakeHost {
 public:
  int64_t FreeBytes = 123456;
  int64_t FreeMemory() override { return FreeBytes; }
  void Shutdown() override { std::fputs(ScreenDump().c_str(), stderr); }
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    SetEchoSink([](std::string_view) {}, false);
    SetVideoMode(TextMode);
    InitTextWriter();
    ResetConsole();
  }
  void TearDown() override {
    SetEchoSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); },
                false);
    SetProgramArguments({});
    SetHost(nullptr);
  }

  // What the shell left on the screen: the command, and the cursor on the row below.
  static void TypeCommand() {
    ConsoleWrite("C:\\>duvo");
    ConsoleWriteLineEnd();
  }

  BannerHost host;
};

TEST_F(CommandLineTest, NoArgumentWritesTheBannerBelowTheCommand) {
  TypeCommand();
  host.Type("q");
  SetProgramArguments({});
  CheckCommandLine();
  EXPECT_EQ(ScreenDump(),
            "SCREEN\n"
            "1:07:C:\\>duvo\n"
            "4:40: Nastarovje !\n"
            "6:07:Freier Heap: 123456\n"
            "END\n");
  // The red block is exactly 14 cells wide on each of its three rows.
  for (int row = 2; row <= 4; ++row) {
    for (int column = 0; column < 14; ++column) {
      EXPECT_EQ(TextAttr(column, row), 0x40) << "row " << row + 1 << " column " << column + 1;
    }
    EXPECT_EQ(TextAttr(14, row) & 0xF0, 0) << "row " << row + 1;
  }
  EXPECT_EQ(Video.CursorRow, 6);
  EXPECT_EQ(Video.CursorColumn, 0);
  EXPECT_EQ(host.Keys.size(), 1u) << "no help page waits for a key";
}

TEST_F(CommandLineTest, BannerShowsFreeMemoryWithinThirtyTwoBits) {
  struct Case {
    int64_t Bytes;
    int32_t Figure;
  };
  for (const Case& c : {Case{123456, 123456}, Case{0, 0}, Case{2147483647, 2147483647},
                        Case{int64_t{1} << 40, 2147483647}, Case{-5, 0}}) {
    SCOPED_TRACE(c.Bytes);
    SetVideoMode(TextMode);
    host.FreeBytes = c.Bytes;
    StartBanner();
    EXPECT_EQ(FreeHeap, c.Figure);
    const std::string line = "Freier Heap: " + std::to_string(c.Figure);
    std::string shown;
    for (int column = 0; column < static_cast<int>(line.size()); ++column) {
      shown += static_cast<char>(TextChar(column, 4));
      EXPECT_EQ(TextAttr(column, 4), 7);
    }
    EXPECT_EQ(shown, line);
    EXPECT_EQ(TextChar(static_cast<int>(line.size()), 4), ' ');
  }
}

using CommandLineDeathTest = CommandLineTest;

TEST_F(CommandLineDeathTest, BadArgumentsAreRefusedWithTheUsageLine) {
  struct Case {
    std::vector<std::string> Arguments;
    const char* Complaint;
  };
  const Case cases[] = {
      {{"/help"}, "-> Falscher Parameter !"},       {{"-h"}, "-> Falscher Parameter !"},
      {{"h"}, "-> Falscher Parameter !"},           {{"/x"}, "-> Falscher Parameter !"},
      {{"/h "}, "-> Falscher Parameter !"},         {{""}, "-> Falscher Parameter !"},
      {{"/h", "x"}, "-> Zu viele Parameter !"},     {{"/H", "/h"}, "-> Zu viele Parameter !"},
      {{"a", "b", "c"}, "-> Zu viele Parameter !"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& argument : c.Arguments) shown += " [" + argument + "]";
    SCOPED_TRACE(shown);
    // Light grey on black below the command; nothing cleared, no key waited for (the fake
    // host has none queued, so a help page would end the program otherwise).
    const std::string expected = "SCREEN\n1:07:C:\\>duvo\n2:07:" + std::string(c.Complaint) +
                                 "\n3:07:   Aufruf: DUVO [/h]   (/h - Hilfe)\nEND\n";
    EXPECT_EXIT(
        {
          TypeCommand();
          SetProgramArguments(c.Arguments);
          CheckCommandLine();
        },
        ::testing::ExitedWithCode(0), "^" + EscapeRegex(expected) + "$");
  }
}

}  // namespace
