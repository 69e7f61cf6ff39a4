/*
 * Checks that the keyboard buffer takes fifteen keys and refuses more, and that reading gives them
 * back in order, an extended key as two bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/keyboard/key_buffer.h"

namespace {

TEST(KeyBuffer, HoldsFifteenKeysAndLosesTheRest) {
  KeyBuffer buffer;
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(buffer.Push({static_cast<uint8_t>('a' + i), 0})) << i;
  EXPECT_FALSE(buffer.Push({'z', 0}));
  // An extended key is refused just the same.
  EXPECT_FALSE(buffer.Push({0, 59}));
  std::string read;
  while (buffer.Waiting()) read.push_back(static_cast<char>(buffer.Read()));
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST(KeyBuffer, AnExtendedKeyIsReadAsZeroThenItsScanCode) {
  KeyBuffer buffer;
  buffer.Push({0, 72});
  buffer.Push({'x', 0});
  ASSERT_TRUE(buffer.Waiting());
  EXPECT_EQ(buffer.Read(), 0);
  // Half a key still counts as waiting.
  ASSERT_TRUE(buffer.Waiting());
  EXPECT_EQ(buffer.Read(), 72);
  EXPECT_EQ(buffer.Read(), 'x');
  EXPECT_FALSE(buffer.Waiting());
}

TEST(KeyBuffer, AnExtendedKeyTakesOneSlot) {
  KeyBuffer buffer;
  for (int i = 0; i < 15; ++i) ASSERT_TRUE(buffer.Push({0, static_cast<uint8_t>(59 + i)}));
  EXPECT_FALSE(buffer.Push({'a', 0}));
  EXPECT_EQ(buffer.Read(), 0);  // the key has left the buffer; its scan code waits with DOS
  EXPECT_TRUE(buffer.Push({'a', 0}));
  // The scan code still owed comes before the keys left in the buffer.
  EXPECT_EQ(buffer.Read(), 59);
}

}  // namespace
