/*
 * Checks how window events become the bytes a PC keyboard would have put into its buffer. A key
 * press either gives its codes at once or waits for the text event that follows it, so the tests
 * send KeyDown, Text and KeyUp in the order a desktop does. Time enters through the milliseconds
 * given to KeyDown and Repeat, so no test has to wait. The pause, the insert toggle and the
 * waiting bytes are then read from Keys().
 */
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

// Empties the buffer as it reads, so tests also call it to discard the first press before looking
// at repeats.
std::vector<uint8_t> Drain(EventKeyboard& keyboard) {
  std::vector<uint8_t> read;
  while (keyboard.Keys().Waiting()) read.push_back(keyboard.Keys().Read());
  return read;
}

TEST(EventKeyboard, ACharacterKeyGivesItsTextOnce) {
  EventKeyboard keyboard;
  // The second argument identifies the key, and KeyUp names it again; the third is the time in
  // milliseconds.
  keyboard.KeyDown(Key(KeyKind::Letter, 0), 4, 0);
  EXPECT_FALSE(keyboard.Keys().Waiting()) << "the layout decides: the text brings it";
  keyboard.Text("a");
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{'a'}));
}

TEST(EventKeyboard, TheTextOfAKeyThatGaveItsCodesIsDropped) {
  EventKeyboard keyboard;
  // The keypad plus gives its code on the press itself, so the text that follows would double it.
  keyboard.KeyDown(Key(KeyKind::KeypadPlus), 87, 0);
  keyboard.Text("+");
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{'+'}));
  KeyStroke altComma = Key(KeyKind::Other);
  altComma.Alt = true;  // the PC gave nothing
  keyboard.KeyDown(altComma, 54, 10);
  keyboard.Text(",");
  EXPECT_TRUE(Drain(keyboard).empty());
  // A repeat sent by the desktop brings text as well, which must be dropped because the keyboard
  // makes its own repeats.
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
  // The key is up again, so this text belongs to no press and is taken whole: ä becomes 132 and ö
  // 148.
  keyboard.Text("äö");  // an input method
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{'a', 132, 148}));
}

TEST(EventKeyboard, AHeldKeyRepeatsWhatItGaveUntilItComesUp) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Letter, 16), 20, 1000);
  keyboard.Text("q");
  Drain(keyboard);
  // The key went down at 1000 and its first repeat is due 500 ms later, so 1499 is still one too
  // early.
  keyboard.Repeat(1499);
  EXPECT_TRUE(Drain(keyboard).empty());
  ASSERT_TRUE(keyboard.NextRepeatMs().has_value());
  EXPECT_EQ(*keyboard.NextRepeatMs(), 1500);
  // A late call catches up: at 1600 it gives the repeat due at 1500 and one more that came due
  // since.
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
  // The release of a key may never reach a window without focus, so the repeat has to end here and
  // not wait for KeyUp.
  keyboard.FocusLost();
  keyboard.Repeat(5000);
  EXPECT_TRUE(Drain(keyboard).empty());
  EXPECT_FALSE(keyboard.NextRepeatMs().has_value());
}

TEST(EventKeyboard, TheInsertKeyFlipsTheToggleAndDoesNotRepeat) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Insert), 73, 0);
  EXPECT_TRUE(keyboard.Keys().InsertOn());
  // Five seconds of holding add nothing: the buffer has one press, and the toggle isn't flipped
  // back.
  keyboard.Repeat(5000);
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{ExtendedKey, ScanIns}));
  KeyStroke ctrlIns = Key(KeyKind::Insert);
  ctrlIns.Ctrl = true;
  // Ctrl+Ins has a scan code of its own but flips the same toggle, here back to off.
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
  // Nothing is read between the presses, so the buffer fills up: 15 of the 20 stay and 5 are
  // dropped without an error.
  for (int i = 0; i < 20; ++i) keyboard.KeyDown(Key(KeyKind::Escape), 41, i);
  EXPECT_EQ(Drain(keyboard), std::vector<uint8_t>(15, KeyEsc));
}

KeyStroke Ctrl(KeyStroke k) {
  k.Ctrl = true;
  return k;
}

// Pause stops the repeat of the key held before it, as the keyboard repeated only its last key.
TEST(EventKeyboard, PauseHoldsTheProgramAndEndsTheRepeatOfTheKeyBefore) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Down), 81, 0);
  // Pause comes at 100 ms, before the first repeat of Down is due, so the one press made earlier
  // is all that may be left. It stays in the buffer during the pause.
  keyboard.KeyDown(Key(KeyKind::Pause), 72, 100);
  EXPECT_TRUE(keyboard.Keys().Paused());
  EXPECT_FALSE(keyboard.NextRepeatMs().has_value());
  keyboard.Repeat(5000);
  EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{ExtendedKey, ScanDown}));
}

// Shift, Ctrl, Alt, the locks (Num Lock above all) and Pause again leave the pause as it is; any
// other key ends it and is thrown away whole, its text and its repeats too, and the next key
// is the program's again.
TEST(EventKeyboard, OnlyAKeyOtherThanTheShiftsAndLocksEndsAPauseAndItIsThrownAway) {
  KeyStroke altComma = Key(KeyKind::Other);
  altComma.Alt = true;
  // Each case is a key that ends the pause, with the text the desktop sends after it; an empty
  // text stands for keys that bring none.
  const struct {
    const char* Name;
    KeyStroke Stroke;
    const char* Text;
  } ending[] = {
      {"a letter", Key(KeyKind::Letter, 0), "a"},
      {"Esc", Key(KeyKind::Escape), ""},
      {"Insert", Key(KeyKind::Insert), ""},
      {"Alt+comma, which gave nothing", altComma, ","},
  };
  for (const auto& c : ending) {
    EventKeyboard keyboard;
    // Ctrl+Num Lock starts a pause just as the Pause key does, while Num Lock alone, tried below,
    // doesn't end one.
    keyboard.KeyDown(Ctrl(Key(KeyKind::NumLock)), 83, 0);
    ASSERT_TRUE(keyboard.Keys().Paused()) << c.Name;
    for (const KeyStroke& holds : {Key(KeyKind::Modifier), Ctrl(Key(KeyKind::Modifier)),
                                   Key(KeyKind::NumLock), Key(KeyKind::Pause)}) {
      keyboard.KeyDown(holds, 42, 10);
      keyboard.Text("");
      keyboard.KeyUp(42);
      EXPECT_TRUE(keyboard.Keys().Paused()) << c.Name << " " << static_cast<int>(holds.Kind);
    }
    keyboard.KeyDown(c.Stroke, 30, 20);
    // The press has already ended the pause when its text arrives, so the text must be dropped for
    // belonging to that key, not because of the pause.
    keyboard.Text(c.Text);
    EXPECT_FALSE(keyboard.Keys().Paused()) << c.Name;
    keyboard.Repeat(5000);
    EXPECT_TRUE(Drain(keyboard).empty()) << c.Name;
    // Insert is thrown away with its effect: the toggle stays off.
    EXPECT_FALSE(keyboard.Keys().InsertOn()) << c.Name;
    keyboard.KeyUp(30);
    // A fresh key after the release must arrive normally, which shows that the dropping ended with
    // the one key.
    keyboard.KeyDown(Key(KeyKind::Letter, 1), 48, 6000);
    keyboard.Text("b");
    EXPECT_EQ(Drain(keyboard), (std::vector<uint8_t>{'b'})) << c.Name;
  }
}

TEST(EventKeyboard, BeingAwayPausesAndStopsTheRepeats) {
  EventKeyboard keyboard;
  keyboard.KeyDown(Key(KeyKind::Down), 81, 0);
  Drain(keyboard);
  // This pause is started by the host and not by a key, and PausedAway tells it apart. A key press
  // ends it in the same way, and the Esc used for that never reaches the program.
  keyboard.PauseWhileAway();
  EXPECT_TRUE(keyboard.Keys().PausedAway());
  keyboard.Repeat(5000);
  EXPECT_TRUE(Drain(keyboard).empty());
  keyboard.KeyDown(Key(KeyKind::Escape), 41, 6000);
  EXPECT_FALSE(keyboard.Keys().Paused());
  EXPECT_TRUE(Drain(keyboard).empty());
}

}  // namespace
