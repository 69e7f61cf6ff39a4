/*
 * Checks PcKeyboard, a buffer that Press fills a key at a time and Read empties a byte at a time,
 * so that an extended key needs two reads. The Insert toggle and the pause are states beside the
 * buffer. During a pause the next key pressed is spent on ending it, so a false from Press or
 * PressInsert means either a full buffer or a pause just ended.
 */
#include "pc/keyboard/pc_keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PcKeyboard, HoldsFifteenKeysAndLosesTheRest) {
  PcKeyboard keyboard;
  // The keys run from 'a' to 'o', so the string read back shows both their order and which ones
  // were kept.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(keyboard.Press({static_cast<uint8_t>('a' + i), 0})) << i;
  EXPECT_FALSE(keyboard.Press({'z', 0}));
  EXPECT_FALSE(keyboard.Press({0, 59}));
  std::string read;
  while (keyboard.Waiting()) read.push_back(static_cast<char>(keyboard.Read()));
  // The refused keys are the newest ones; nothing already in the buffer gives way to them.
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST(PcKeyboard, AnExtendedKeyIsReadAsZeroThenItsScanCode) {
  PcKeyboard keyboard;
  keyboard.Press({0, 72});
  keyboard.Press({'x', 0});
  ASSERT_TRUE(keyboard.Waiting());
  EXPECT_EQ(keyboard.Read(), 0);
  ASSERT_TRUE(keyboard.Waiting());
  EXPECT_EQ(keyboard.Read(), 72);
  EXPECT_EQ(keyboard.Read(), 'x');
  EXPECT_FALSE(keyboard.Waiting());
}

TEST(PcKeyboard, AnExtendedKeyTakesOneSlot) {
  PcKeyboard keyboard;
  // These fifteen keys will read as thirty bytes, yet they fill the buffer just as fifteen plain
  // characters do.
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(keyboard.Press({0, static_cast<uint8_t>(59 + i)}));
  EXPECT_FALSE(keyboard.Press({'a', 0}));
  EXPECT_EQ(keyboard.Read(), 0);  // the key has left the buffer; its scan code waits with DOS
  // Reading the first half has already freed the slot. The new 'a' still has to queue behind the
  // scan code that is pending, so the next read gives 59.
  EXPECT_TRUE(keyboard.Press({'a', 0}));
  EXPECT_EQ(keyboard.Read(), 59);
}

TEST(PcKeyboard, TheInsertKeyFlipsTheToggleEvenWhenTheBufferIsFull) {
  PcKeyboard keyboard;
  EXPECT_FALSE(keyboard.InsertOn());
  EXPECT_TRUE(keyboard.PressInsert({ExtendedKey, ScanIns}));
  EXPECT_TRUE(keyboard.InsertOn());
  while (!keyboard.Full()) keyboard.Press({'a', 0});
  // The key itself is refused, but the toggle goes from on to off all the same.
  EXPECT_FALSE(keyboard.PressInsert({ExtendedKey, ScanIns}));
  EXPECT_FALSE(keyboard.InsertOn());
  EXPECT_FALSE(keyboard.Press({'b', 0}));
}

TEST(PcKeyboard, OtherKeysLeaveTheToggleAlone) {
  PcKeyboard keyboard;
  keyboard.Press({ExtendedKey, ScanIns});  // what the typematic repeats of Insert would give
  // Press only queues a key, even Insert's own code; the toggle belongs to PressInsert.
  keyboard.Press({ExtendedKey, ScanCtrlIns});
  EXPECT_FALSE(keyboard.InsertOn());
  ASSERT_TRUE(keyboard.Waiting());
  EXPECT_EQ(keyboard.Read(), ExtendedKey);
  EXPECT_EQ(keyboard.Read(), ScanIns);
  EXPECT_EQ(keyboard.Read(), ExtendedKey);
  EXPECT_EQ(keyboard.Read(), ScanCtrlIns);
  EXPECT_FALSE(keyboard.Waiting());
}

// The BIOS's hold state: the key that ends it is thrown away, whatever it is; the keys that came
// before it wait in the buffer for the program.
TEST(PcKeyboard, TheKeyThatEndsAPauseIsThrownAwayAndTheKeysBeforeItWait) {
  // A plain character, an extended key and Enter: none of them may slip through into the buffer.
  const PcKey ending[] = {{'x', 0}, {ExtendedKey, ScanF1}, {KeyEnter, 0}};
  for (const PcKey& key : ending) {
    PcKeyboard keyboard;
    keyboard.Press({'a', 0});
    keyboard.Pause(PcKeyboard::PauseCause::Key);
    ASSERT_TRUE(keyboard.Paused());
    EXPECT_FALSE(keyboard.PausedAway());
    // False although the buffer has room, because the key was used up by ending the pause.
    EXPECT_FALSE(keyboard.Press(key)) << int{key.Scan};
    EXPECT_FALSE(keyboard.Paused()) << int{key.Scan};
    ASSERT_TRUE(keyboard.Press({'b', 0}));
    std::string read;
    while (keyboard.Waiting()) read.push_back(static_cast<char>(keyboard.Read()));
    EXPECT_EQ(read, "ab") << int{key.Scan};
  }
}

TEST(PcKeyboard, AnInsertKeyThatEndsAPauseLeavesTheToggleAlone) {
  PcKeyboard keyboard;
  keyboard.Pause(PcKeyboard::PauseCause::Key);
  EXPECT_FALSE(keyboard.PressInsert({ExtendedKey, ScanIns}));
  EXPECT_FALSE(keyboard.Paused());
  EXPECT_FALSE(keyboard.InsertOn());
  EXPECT_FALSE(keyboard.Waiting());
  // The same key pressed once more, now outside the pause, is queued and flips the toggle.
  EXPECT_TRUE(keyboard.PressInsert({ExtendedKey, ScanIns}));
  EXPECT_TRUE(keyboard.InsertOn());
}

// Being away outlasts the Pause key's own pause: a pause that turned silent stays so.
TEST(PcKeyboard, APauseWhileAwayIsNotTurnedBackByThePauseKey) {
  PcKeyboard keyboard;
  keyboard.Pause(PcKeyboard::PauseCause::Key);
  keyboard.Pause(PcKeyboard::PauseCause::Away);
  EXPECT_TRUE(keyboard.PausedAway());
  keyboard.Pause(PcKeyboard::PauseCause::Key);
  EXPECT_TRUE(keyboard.PausedAway());
  // One call ends the pause whatever its cause, and no key is needed for it.
  keyboard.EndPause();
  EXPECT_FALSE(keyboard.Paused());
  EXPECT_FALSE(keyboard.PausedAway());
}

}  // namespace
