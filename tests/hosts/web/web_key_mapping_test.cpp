#include "hosts/web/web_key_mapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "hosts/realtime/event_keyboard.h"

namespace {

WebKeyEvent Key(const char* code, const char* key) {
  WebKeyEvent event;
  event.Code = code;
  event.Key = key;
  return event;
}

// What the PC keyboard holds after one press of the key, its text included.
std::vector<PcKey> Codes(const WebKeyEvent& event) {
  EventKeyboard keyboard;
  keyboard.KeyDown(StrokeOf(event), 1, 0);
  keyboard.Text(TextOf(event).c_str());
  std::vector<PcKey> codes;
  while (keyboard.Keys().Waiting()) {
    const uint8_t first = keyboard.Keys().Read();
    codes.push_back({first, first == ExtendedKey ? keyboard.Keys().Read() : uint8_t{0}});
  }
  return codes;
}

TEST(WebKeyMapping, PlayerKeysGiveThePcCodes) {
  EXPECT_EQ(Codes(Key("KeyH", "h")), (std::vector<PcKey>{{'h', 0}}));
  EXPECT_EQ(Codes(Key("Space", " ")), (std::vector<PcKey>{{' ', 0}}));
  EXPECT_EQ(Codes(Key("Home", "Home")), (std::vector<PcKey>{{ExtendedKey, ScanHome}}));
  EXPECT_EQ(Codes(Key("ArrowUp", "ArrowUp")), (std::vector<PcKey>{{ExtendedKey, ScanUp}}));
  EXPECT_EQ(Codes(Key("PageUp", "PageUp")), (std::vector<PcKey>{{ExtendedKey, ScanPgUp}}));
  EXPECT_EQ(Codes(Key("Enter", "Enter")), (std::vector<PcKey>{{KeyEnter, 0}}));
  EXPECT_EQ(Codes(Key("F10", "F10")), (std::vector<PcKey>{{ExtendedKey, ScanF10}}));
}

TEST(WebKeyMapping, TheLayoutDecidesCharacters) {
  // A German keyboard: the key right of P gives ü, which the PC has as 0x81.
  EXPECT_EQ(Codes(Key("BracketLeft", "ü")), (std::vector<PcKey>{{0x81, 0}}));
  // The key of Y on a German keyboard sits where Z is on an American one.
  EXPECT_EQ(Codes(Key("KeyY", "z")), (std::vector<PcKey>{{'z', 0}}));
  WebKeyEvent ctrlZ = Key("KeyY", "z");
  ctrlZ.Ctrl = true;
  EXPECT_EQ(Codes(ctrlZ), (std::vector<PcKey>{{26, 0}}));
  // A dead key gives nothing until its character comes.
  EXPECT_TRUE(Codes(Key("Equal", "Dead")).empty());
}

TEST(WebKeyMapping, KeypadFollowsNumLockAsTheLayoutReportsIt) {
  EXPECT_EQ(Codes(Key("Numpad7", "7")), (std::vector<PcKey>{{'7', 0}}));
  EXPECT_EQ(Codes(Key("Numpad7", "Home")), (std::vector<PcKey>{{ExtendedKey, ScanHome}}));
  EXPECT_EQ(Codes(Key("NumpadMultiply", "*")), (std::vector<PcKey>{{'*', 0}}));
  EXPECT_EQ(Codes(Key("NumpadSubtract", "-")), (std::vector<PcKey>{{'-', 0}}));
}

TEST(WebKeyMapping, AltGrGivesCharactersNotAltCombinations) {
  WebKeyEvent at = Key("KeyQ", "@");
  at.Ctrl = at.Alt = at.AltGraph = true;
  EXPECT_EQ(Codes(at), (std::vector<PcKey>{{'@', 0}}));
  WebKeyEvent altQ = Key("KeyQ", "q");
  altQ.Alt = true;
  EXPECT_EQ(Codes(altQ), (std::vector<PcKey>{{ExtendedKey, 16}}));
}

TEST(WebKeyMapping, ModifiersGiveNothing) {
  EXPECT_TRUE(Codes(Key("ShiftLeft", "Shift")).empty());
  EXPECT_TRUE(Codes(Key("ShiftRight", "Shift")).empty());
}

// The browser's names of the keys that hold the game, with what the keys give along them.
TEST(WebKeyMapping, PauseAndCtrlNumLockHoldTheGameAndNumLockAloneDoesNot) {
  WebKeyEvent ctrlNumLock = Key("NumLock", "NumLock");
  ctrlNumLock.Ctrl = true;
  WebKeyEvent ctrlPause = Key("Pause", "Cancel");  // Break
  ctrlPause.Ctrl = true;
  const struct {
    const char* Name;
    WebKeyEvent Event;
    bool Pauses;
  } cases[] = {
      {"Pause", Key("Pause", "Pause"), true},
      {"Ctrl+Num Lock", ctrlNumLock, true},
      {"Num Lock", Key("NumLock", "NumLock"), false},
      {"Ctrl+Pause", ctrlPause, false},
  };
  for (const auto& c : cases) {
    EventKeyboard keyboard;
    keyboard.KeyDown(StrokeOf(c.Event), 1, 0);
    keyboard.Text(TextOf(c.Event).c_str());
    EXPECT_EQ(keyboard.Keys().Paused(), c.Pauses) << c.Name;
    EXPECT_FALSE(keyboard.Keys().Waiting()) << c.Name << " gives no codes";
  }
}

// Text that the page's field took in with no key press of its own (type 5 of the page's events)
// goes in as the window's text events do; a key before it (a dead key, an input method's key, a
// letter typed before) leaves it whole and gives nothing of its own twice.
TEST(WebKeyMapping, InsertedTextGivesThePcCharacters) {
  const struct {
    const char* Name;
    std::optional<WebKeyEvent> Before;  // the key press just before the text, if any
    const char* Text;
    std::vector<uint8_t> Codes;
  } cases[] = {
      {"umlauts", std::nullopt, "Jörg Ü", {'J', 0x94, 'r', 'g', ' ', 0x9A}},
      {"sharp s", std::nullopt, "ß", {0xE1}},
      {"é after a dead key", Key("Equal", "Dead"), "é", {0x82}},
      {"an input method's key", Key("KeyE", "Process"), "è", {0x8A}},
      {"after a letter's own press", Key("KeyA", "a"), "ä", {'a', 0x84}},
      {"a character the PC lacks is dropped", std::nullopt, "5€!", {'5', '!'}},
      {"control characters are the keys' own", std::nullopt, "a\nb\t", {'a', 'b'}},
      {"several at once", std::nullopt, "àçñÿ", {0x85, 0x87, 0xA4, 0x98}},
      {"empty", std::nullopt, "", {}},
  };
  for (const auto& c : cases) {
    EventKeyboard keyboard;
    if (c.Before) {
      keyboard.KeyDown(StrokeOf(*c.Before), 1, 0);
      keyboard.Text(TextOf(*c.Before).c_str());
      keyboard.KeyUp(1);
    }
    keyboard.Text(c.Text);
    std::vector<uint8_t> codes;
    while (keyboard.Keys().Waiting()) codes.push_back(keyboard.Keys().Read());
    EXPECT_EQ(codes, c.Codes) << c.Name;
  }
}

// Inserted text is no key that is held: it never repeats, and a key held meanwhile repeats only
// its own character.
TEST(WebKeyMapping, InsertedTextDoesNotRepeat) {
  EventKeyboard keyboard;
  keyboard.KeyDown(StrokeOf(Key("KeyA", "a")), 1, 0);
  keyboard.Text("a");
  keyboard.Text("ö");
  for (int64_t ms = 0; ms <= 2000; ms += 10) keyboard.Repeat(ms);
  std::vector<uint8_t> codes;
  while (keyboard.Keys().Waiting()) codes.push_back(keyboard.Keys().Read());
  ASSERT_GE(codes.size(), 3u) << "the held a repeats";
  EXPECT_EQ(codes[0], 'a');
  EXPECT_EQ(codes[1], 0x94);
  for (size_t i = 2; i < codes.size(); ++i) EXPECT_EQ(codes[i], 'a') << i;
}

}  // namespace
