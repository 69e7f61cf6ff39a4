// The room's code: the first 50 bits of random as ten symbols of Crockford's base 32, a new one
// from the machine's random source, and a code read back as people type or hear it.
#include "net/room_code.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/case_names.h"

namespace {

struct BitsCase {
  std::string Name;
  // Eight bytes are 64 bits, of which ten symbols of five bits use 50.
  std::array<uint8_t, 8> Random;
  std::string Code;
};

void PrintTo(const BitsCase& c, std::ostream* os) {
  *os << c.Name;
}

class RoomCodeBitsTest : public ::testing::TestWithParam<BitsCase> {};

TEST_P(RoomCodeBitsTest, IsTheFirstFiftyBitsFiveAtATime) {
  EXPECT_EQ(RoomCodeOf(GetParam().Random), GetParam().Code);
}

// The bits are taken from the highest of each byte down. 0x80 begins with 10000, which is 16 and
// so G. Bits 49 and 50 are the top two of the seventh byte, so 0x40 sets just the fiftieth. In
// OneToTen, 0x08 0x86 begins 00001 00010 00011, giving 1, 2 and 3. 0xBF has the same top two bits
// as 0x80, so the code stays the same.
INSTANTIATE_TEST_SUITE_P(
    Bits, RoomCodeBitsTest,
    ::testing::Values(
        BitsCase{"AllClear", {0, 0, 0, 0, 0, 0, 0, 0}, "0000000000"},
        BitsCase{"AllSet", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, "ZZZZZZZZZZ"},
        BitsCase{
            "TheFirstBitIsTheHighestOfTheFirstSymbol", {0x80, 0, 0, 0, 0, 0, 0, 0}, "G000000000"},
        BitsCase{"TheFiftiethBitIsTheLowestOfTheLast", {0, 0, 0, 0, 0, 0, 0x40, 0}, "0000000001"},
        BitsCase{"OneToTen", {0x08, 0x86, 0x42, 0x98, 0xE8, 0x4A, 0x80, 0}, "123456789A"},
        // The 14 bits after the fiftieth are not part of the code.
        BitsCase{"BitsAfterTheFiftiethIgnored",
                 {0x08, 0x86, 0x42, 0x98, 0xE8, 0x4A, 0xBF, 0xFF},
                 "123456789A"},
        BitsCase{"Mixed", {0xD6, 0x2B, 0x9F, 0x01, 0x77, 0xC4, 0x5A, 0x33}, "TRNSY0BQRH"}),
    CaseName<BitsCase>);

TEST(RoomCode, NewCodesAreCanonicalAndSpreadOverTheAlphabet) {
  std::set<std::string> codes;
  std::set<char> lastSymbols;
  for (int i = 0; i < 64; ++i) {
    const std::string code = NewRoomCode();
    // This has to stop the test on failure, since back() on an empty code further down would be
    // undefined.
    ASSERT_EQ(code.size(), size_t{RoomCodeChars}) << code;
    // A code that parses to itself is already in its canonical form, with no dash, lower-case
    // letter or look-alike.
    EXPECT_EQ(ParseRoomCode(code), code);
    codes.insert(code);
    lastSymbols.insert(code.back());
  }
  // With evenly drawn codes a repeat is next to impossible: 64 codes make 2016 pairs, each equal
  // with a chance of one in 2 to the 50.
  EXPECT_EQ(codes.size(), size_t{64});
  // 64 draws of 32 symbols show about 28 of them; a random source that filled only some of the
  // bytes would leave the last symbols at one value.
  EXPECT_GT(lastSymbols.size(), size_t{16});
}

TEST(RoomCode, RandomSymbolsAreOfTheAlphabet) {
  // The length is the caller's choice and is not tied to the ten symbols of a room code.
  for (const int count : {1, 10, 16, 33}) {
    const std::string symbols = RandomCodeSymbols(count);
    ASSERT_EQ(symbols.size(), static_cast<size_t>(count));
    for (const char c : symbols) EXPECT_TRUE(IsCodeSymbol(c)) << symbols;
  }
  for (const char c : std::string("ILOUilou-a ")) EXPECT_FALSE(IsCodeSymbol(c)) << c;
}

struct TypedCase {
  std::string Name;
  std::string Typed;
  // Without a value, the typed text must be refused.
  std::optional<std::string> Code;
};

void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << c.Name << " " << Quoted(c.Typed);
}

class RoomCodeTypedTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(RoomCodeTypedTest, ReadsAsPeopleTypeIt) {
  EXPECT_EQ(ParseRoomCode(GetParam().Typed), GetParam().Code);
}

// Spaces and dashes are dropped wherever they stand, and exactly ten symbols must remain: nine or
// eleven are refused, not filled up or cut. The zero byte needs the explicit length 11, or the
// string would end after 7K2QX and be refused merely for being short. The umlaut is two bytes of
// UTF-8, neither of them a symbol.
INSTANTIATE_TEST_SUITE_P(
    Typed, RoomCodeTypedTest,
    ::testing::Values(TypedCase{"Canonical", "7K2QXM9P3T", "7K2QXM9P3T"},
                      TypedCase{"AsShown", "7K2QX-M9P3T", "7K2QXM9P3T"},
                      TypedCase{"LowerCase", "7k2qx-m9p3t", "7K2QXM9P3T"},
                      TypedCase{"SpacesAndDashesAnywhere", " 7K 2Q-X--M9P 3T- ", "7K2QXM9P3T"},
                      TypedCase{"LetterOIsZero", "O0oQXM9P3T", "000QXM9P3T"},
                      TypedCase{"LettersIAndLAreOne", "IiLl1QXM9P", "11111QXM9P"},
                      TypedCase{"TooShort", "7K2QX-M9P3", std::nullopt},
                      TypedCase{"TooLong", "7K2QX-M9P3TA", std::nullopt},
                      TypedCase{"Empty", "", std::nullopt},
                      TypedCase{"OnlyDashes", "-----", std::nullopt},
                      TypedCase{"LetterU", "7K2QX-M9P3U", std::nullopt},
                      TypedCase{"LowerU", "u7K2QXM9P3", std::nullopt},
                      TypedCase{"OtherPunctuation", "7K2QX.M9P3T", std::nullopt},
                      TypedCase{"ATab", "7K2QX\tM9P3T", std::nullopt},
                      TypedCase{"AZeroByte", std::string("7K2QX\0M9P3T", 11), std::nullopt},
                      TypedCase{"AnUmlaut", "7K2QX\xC3\x84M9P3", std::nullopt},
                      TypedCase{"LongBeyondTheCode", std::string(1000, '7'), std::nullopt}),
    CaseName<TypedCase>);

TEST(RoomCode, IsShownInTwoGroupsThatReadBack) {
  EXPECT_EQ(ShownRoomCode("7K2QXM9P3T"), "7K2QX-M9P3T");
  for (int i = 0; i < 16; ++i) {
    const std::string code = NewRoomCode();
    const std::string shown = ShownRoomCode(code);
    // The dash stands at position 5, so the second group starts at 6.
    EXPECT_EQ(shown.substr(0, 5) + shown.substr(6), code);
    EXPECT_EQ(ParseRoomCode(shown), code);
  }
}

}  // namespace
