#include "pc/keyboard/pc_keyboard.h"

#include <gtest/gtest.h>

namespace {

TEST(PcKeyboard, TheInsertKeyFlipsTheToggleEvenWhenTheBufferIsFull) {
  PcKeyboard keyboard;
  EXPECT_FALSE(keyboard.InsertOn());
  EXPECT_TRUE(keyboard.PressInsert({ExtendedKey, ScanIns}));
  EXPECT_TRUE(keyboard.InsertOn());
  while (!keyboard.Full()) keyboard.Press({'a', 0});
  EXPECT_FALSE(keyboard.PressInsert({ExtendedKey, ScanIns}));
  EXPECT_FALSE(keyboard.InsertOn());
  EXPECT_FALSE(keyboard.Press({'b', 0}));
}

TEST(PcKeyboard, OtherKeysLeaveTheToggleAlone) {
  PcKeyboard keyboard;
  keyboard.Press({ExtendedKey, ScanIns});  // what the typematic repeats of Insert would give
  keyboard.Press({ExtendedKey, ScanCtrlIns});
  EXPECT_FALSE(keyboard.InsertOn());
  ASSERT_TRUE(keyboard.Waiting());
  EXPECT_EQ(keyboard.Read(), ExtendedKey);
  EXPECT_EQ(keyboard.Read(), ScanIns);
  EXPECT_EQ(keyboard.Read(), ExtendedKey);
  EXPECT_EQ(keyboard.Read(), ScanCtrlIns);
  EXPECT_FALSE(keyboard.Waiting());
}

}  // namespace
