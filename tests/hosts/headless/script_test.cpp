/*
 * Checks the parsing of a whole script text into commands, and the splitting of key bytes into key
 * strokes. ParseScript gives either the commands or an error naming the bad line; key commands
 * carry the bytes a PC keyboard would have delivered. KeyStrokesOf then pairs such bytes up again,
 * a 0 with the scan code after it.
 */
#include "hosts/headless/script_reader.h"

#include <gtest/gtest.h>

namespace {

using Kind = ScriptCommand::Kind;

TEST(Script, KeysDeliverWhatThePcKeyboardDelivered) {
  // Keys without a character give two bytes, a 0 and the scan code, so F1 is 0, 59 and F10 is 0,
  // 68. Keypad signs give the same single byte as their character. An empty "type " is valid: one
  // command with no keys.
  const struct {
    const char* line;
    std::vector<uint8_t> keys;
  } cases[] = {
      {"key h", {'h'}},      {"key H", {'H'}},
      {"key ?", {'?'}},      {"key Enter", {13}},
      {"key Esc", {27}},     {"key Tab", {9}},
      {"key Space", {32}},   {"key Backspace", {8}},
      {"key F1", {0, 59}},   {"key F10", {0, 68}},
      {"key Home", {0, 71}}, {"key End", {0, 79}},
      {"key PgUp", {0, 73}}, {"key PgDn", {0, 81}},
      {"key Up", {0, 72}},   {"key Down", {0, 80}},
      {"key Left", {0, 75}}, {"key Right", {0, 77}},
      {"key Ins", {0, 82}},  {"key Del", {0, 83}},
      {"key KP*", {'*'}},    {"key KP-", {'-'}},
      {"key KP/", {'/'}},    {"key KPEnter", {13}},
      {"key ä", {132}},      {"type Grüße", {'G', 'r', 129, 225, 'e'}},
      {"type ", {}},
  };
  for (const auto& c : cases) {
    const ParsedScript s = ParseScript(std::string(c.line) + "\n");
    ASSERT_EQ(s.Error, "") << c.line;
    ASSERT_EQ(s.Commands.size(), 1u) << c.line;
    EXPECT_EQ(s.Commands[0].Type, Kind::Keys) << c.line;
    EXPECT_EQ(s.Commands[0].Keys, c.keys) << c.line;
    // The insert key is marked besides its codes 0, 82; every other line here must leave the mark
    // unset.
    EXPECT_EQ(s.Commands[0].InsertPress, std::string(c.line) == "key Ins") << c.line;
    EXPECT_FALSE(s.Commands[0].PausePress) << c.line;
  }
}

// Pause gives no codes: it holds the program until the next key.
TEST(Script, ThePauseKeyIsAKeyPressWithoutCodes) {
  const ParsedScript s = ParseScript("key Pause\n");
  ASSERT_EQ(s.Error, "");
  ASSERT_EQ(s.Commands.size(), 1u);
  EXPECT_EQ(s.Commands[0].Type, Kind::Keys);
  // The flag is what tells this press from an empty "type ", which has no codes either.
  EXPECT_TRUE(s.Commands[0].PausePress);
  EXPECT_TRUE(s.Commands[0].Keys.empty());
  EXPECT_FALSE(s.Commands[0].InsertPress);
  EXPECT_NE(ParseScript("key pause\n").Error, "") << "key names are written as listed";
}

TEST(Script, CommandsBlankLinesAndComments) {
  const ParsedScript s = ParseScript(
      "# a comment\n\nwait 150\r\nshift both\nshift left\nshift none\ndump a-b_1\nquit");
  ASSERT_EQ(s.Error, "");
  ASSERT_EQ(s.Commands.size(), 6u);
  EXPECT_EQ(s.Commands[0].Type, Kind::Wait);
  EXPECT_EQ(s.Commands[0].Hundredths, 150);
  EXPECT_EQ(s.Commands[0].LineNumber, 3);
  // Each shift command states both keys: "left" after "both" also releases the right one, and
  // "none" releases the two.
  EXPECT_TRUE(s.Commands[1].LeftShift && s.Commands[1].RightShift);
  EXPECT_TRUE(s.Commands[2].LeftShift && !s.Commands[2].RightShift);
  EXPECT_TRUE(!s.Commands[3].LeftShift && !s.Commands[3].RightShift);
  EXPECT_EQ(s.Commands[4].Name, "a-b_1");
  EXPECT_EQ(s.Commands[5].Type, Kind::Quit);
}

TEST(Script, BadLinesNameTheirNumber) {
  // The bad lines cover numbers that are negative or not whole, unlisted keys, names with a path
  // or a leading dot, words after a complete command and a space before one. The euro sign is
  // valid UTF-8 but has no byte in the PC character set, while \xff is not UTF-8 at all.
  const char* bad[] = {"bogus 7",  "wait",    "wait -1",   "wait 1.5",          "key",
                       "key hh",   "key F11", "key \x01",  "type \xe2\x82\xac", "type \xff",
                       "shift up", "dump",    "dump ../x", "dump a/b",          "dump .hidden",
                       "quit now", " wait 1"};
  for (const char* line : bad) {
    const ParsedScript s = ParseScript(std::string("wait 1\n# note\n") + line + "\n");
    // One bad line voids the whole script: even the good "wait 1" before it is not handed out.
    EXPECT_TRUE(s.Commands.empty()) << line;
    EXPECT_EQ(s.Error.rfind("line 3: ", 0), 0u) << line << " gave: " << s.Error;
  }
}

TEST(Script, KeyBytesBecomeTheKeyStrokesOfTheBuffer) {
  // Each stroke is a character byte and a scan code, the latter 0 for plain characters. The bytes
  // 'x', 0, ScanUp, KeyEnter are four but make three strokes. A 0 at the very end has no scan code
  // to take and gets 0.
  const struct {
    std::vector<uint8_t> bytes;
    std::vector<PcKey> keys;
  } cases[] = {
      {{}, {}},
      {{'a', 'b'}, {{'a', 0}, {'b', 0}}},
      {{ExtendedKey, ScanF1}, {{ExtendedKey, ScanF1}}},
      {{'x', ExtendedKey, ScanUp, KeyEnter}, {{'x', 0}, {ExtendedKey, ScanUp}, {KeyEnter, 0}}},
      // A 0 typed as a character still makes the next byte its scan code, as the game reads it.
      {{ExtendedKey, 'R', 'y'}, {{ExtendedKey, 'R'}, {'y', 0}}},
      {{'z', ExtendedKey}, {{'z', 0}, {ExtendedKey, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyStrokesOf(c.bytes), c.keys) << c.bytes.size() << " bytes";
  }
}

}  // namespace
