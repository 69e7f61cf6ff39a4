/*
 * Checks that TextToCp437 turns UTF-8 text into code page 437 bytes and leaves out what it cannot
 * convert, without a substitute character.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/keyboard/typed_text.h"

namespace {

TEST(TypedText, TextArrivesInCodePage437) {
  EXPECT_EQ(TextToCp437("a"), (std::vector<uint8_t>{97}));
  EXPECT_EQ(TextToCp437("äöüÄÖÜß"), (std::vector<uint8_t>{132, 148, 129, 142, 153, 154, 225}));
  EXPECT_EQ(TextToCp437("é½"), (std::vector<uint8_t>{130, 171}));
}

TEST(TypedText, TextThePcCannotShowIsDropped) {
  EXPECT_EQ(TextToCp437("€x"), (std::vector<uint8_t>{'x'}));
  EXPECT_EQ(TextToCp437("\xF0\x9F\x98\x80y"), (std::vector<uint8_t>{'y'}));  // an emoji
  // The lead byte wants a continuation byte and 'z' is none, so only the lead byte is lost.
  EXPECT_EQ(TextToCp437("\xC3z"), (std::vector<uint8_t>{'z'}));              // broken UTF-8
  EXPECT_EQ(TextToCp437("\r\t\x7F"), (std::vector<uint8_t>{}));  // control codes come as keys
}

}  // namespace
