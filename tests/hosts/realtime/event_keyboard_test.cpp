#include "hosts/realtime/event_keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

KeyStroke Key(KeyKind kind, int number = 0) {
  KeyStroke k;
  k.Kind = kind;
  k.Number = number;
  return k;
}

std::vector<uint8_t> Drain(EventKeyboard& keyboard) {
  std::vector<uint8_t> read;
  while (keyboard.Keys().Waiting()) read.push_back(keyboard.Keys().Read());
  return read;
}

TEST(EventKeyboard, ACharacterKeyGivesItsTextOnce) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Letter, 0), 4, 0);
  EXPECT_FALSE(keyboard.Keys().Waiting()) << "the layout decides: the text brings it";
  keyboard.Text("a");
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{'a'}));
}

TEST(EventKeyboard, TheTextOfAKeyThatGaveItsCodesIsDropped) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::KeypadPlus), 87, 0);
  keyboard.Text("+");
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{'+'}));
  KeyStroke altComma = Key(KeyKind::Other);
  altComma.Alt = true;  // the PC gave nothing
  keyboard.KeyDown(altComma, 54, 10);
  keyboard.Text(",");
  EXPECT_TRUE(Drain(keyboard).empty());
  keyboard.EventRepeat();
  keyboard.Text(",");
  EXPECT_TRUE(Drain(keyboard).empty()) << "the desktop's repeat";
  keyboard.TakenByHost();
  keyboard.Text("\r");
  EXPECT_TRUE(Drain(keyboard).empty()) << "Alt+Enter";
}

TEST(EventKeyboard, TextThatNoKeyAnnouncedIsTaken) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Letter, 0), 4, 0);
  keyboard.Text("a");
  keyboard.KeyUp(4);
  keyboard.Text("äö");  // an input method
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{'a', 132, 148}));
}

TEST(EventKeyboard, AHeldKeyRepeatsWhatItGaveUntilItComesUp) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Letter, 16), 20, 1000);
  keyboard.Text("q");
  Drain(keyboard);
  keyboard.Repeat(1499);
  EXPECT_TRUE(Drain(keyboard).empty());
  ASSERT_TRUE(keyboard.NextRepeatMs().has_value());
  EXPECT_EQ(*keyboard.NextRepeatMs(), 1500);
  keyboard.Repeat(1600);
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{'q', 'q'}));
  keyboard.KeyUp(20);
  keyboard.Repeat(5000);
  EXPECT_TRUE(Drain(keyboard).empty());
}

TEST(EventKeyboard, RepeatsStopWhenTheWindowLosesTheKeyboard) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Down), 81, 0);
  Drain(keyboard);
  keyboard.FocusLost();
  keyboard.Repeat(5000);
  EXPECT_TRUE(Drain(keyboard).empty());
  EXPECT_FALSE(keyboard.NextRepeatMs().has_value());
}

TEST(EventKeyboard, TheInsertKeyFlipsTheToggleAndDoesNotRepeat) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Insert), 73, 0);
  EXPECT_TRUE(keyboard.Keys().InsertOn());
  keyboard.Repeat(5000);
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{ExtendedKey, ScanIns}));
  KeyStroke ctrlIns = Key(KeyKind::Insert);
  ctrlIns.Ctrl = true;
  keyboard.KeyDown(ctrlIns, 73, 6000);
  EXPECT_FALSE(keyboard.Keys().InsertOn());
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{ExtendedKey, ScanCtrlIns}));
  KeyStroke altIns = Key(KeyKind::Insert);
  altIns.Alt = true;  // gave nothing, so it flips nothing
  keyboard.KeyDown(altIns, 73, 7000);
  EXPECT_FALSE(keyboard.Keys().InsertOn());
}

TEST(EventKeyboard, KeysBeyondTheFifteenthAreLost) {
  EventKeyboard keyboard;
  for (int i = 0; i < 20; ++i) keyboard.KeyDown(Key(KeyKind::Escape), 41, i);
  EXPECT_EQ(Drain(keyboard), std::vector<uint8_t>(15, KeyEsc));
}

}  // namespace
