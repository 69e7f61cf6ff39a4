// The messages of a match on the wire: each reads back as it was written, in exactly the form
// both ends agree on, and anything else from the network is refused with a word on why.
#include "net/match_wire.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_names.h"

namespace {

// The largest number a message may carry, 9007199254740991. It reads back below as both an owner
// time and a sequence, while the next one up is refused.
constexpr int64_t Largest = (int64_t{1} << 53) - 1;
// A well-formed guest token of sixteen symbols. The refused cases are made from it by changing its
// length, its letter case or one symbol.
const std::string Token = "0123456789ABCDEF";

TEST(MatchWire, AStreamMessageIsItsLineAndTheTextAsItIs) {
  const StreamMessage m{1234, 56, "clock 100\nkey 13\n"};
  EXPECT_EQ(StreamMessageText(m), "duvo-match 1 1234 56\nclock 100\nkey 13\n");
  // A default message has both numbers at zero and no text, yet the header line still ends in a
  // line end, which the parser needs to find the header.
  EXPECT_EQ(StreamMessageText(StreamMessage{}), "duvo-match 1 0 0\n");
}

TEST(MatchWire, StreamMessagesReadBack) {
  // The text holds a zero byte, lone and paired line ends, a byte above 127 and a line that looks
  // like a header. None of it may be interpreted, since only the first line end closes the header.
  static const char bytes[] = "a\0\n\xFF\r\n duvo-match 1 9 9\n";
  // The length is given because a string built from the pointer alone would stop at the zero after
  // the a. The 1 taken off is the literal's own terminating zero.
  const std::string binary(bytes, sizeof bytes - 1);
  // The last message has a header of 17 bytes, so with its text it comes to three bytes under
  // MaxStreamMessageBytes.
  for (const StreamMessage& m :
       {StreamMessage{0, 0, ""}, StreamMessage{Largest, Largest, "x"}, StreamMessage{7, 3, binary},
        StreamMessage{1, 0, std::string(MaxStreamMessageBytes - 20, 'q')}}) {
    std::string why;
    const std::optional<StreamMessage> read = ParseStreamMessage(StreamMessageText(m), why);
    ASSERT_TRUE(read) << why;
    // A successful parse leaves no reason behind.
    EXPECT_EQ(why, "");
    EXPECT_EQ(read->OwnerMs, m.OwnerMs);
    EXPECT_EQ(read->GuestSeq, m.GuestSeq);
    EXPECT_EQ(read->Text, m.Text);
  }
}

TEST(MatchWire, AGuestMessageIsOneLine) {
  GuestMessage m;
  m.Token = Token;
  m.Seq = 3;
  m.EchoOwnerMs = 1000;
  m.HeldMs = 20;
  m.BothShifts = true;
  // Each key becomes two lower-case hex digits, so 0x0D is written 0d, with nothing between the
  // keys.
  m.Keys = {0x00, 0x48, 0x0D, 0xFF};
  EXPECT_EQ(GuestMessageText(m), "duvo-keys 1 0123456789ABCDEF 3 1000 20 1 00480dff");
  m.BothShifts = false;
  // Without keys the last field is a dash, which keeps the count of fields at eight.
  m.Keys.clear();
  EXPECT_EQ(GuestMessageText(m), "duvo-keys 1 0123456789ABCDEF 3 1000 20 0 -");
}

TEST(MatchWire, GuestMessagesReadBackWithEveryByte) {
  std::vector<GuestMessage> messages;
  // Each message takes the next MaxGuestKeys byte values, so together they carry all 256. If that
  // bound did not divide 256, the cast in the inner loop would wrap the surplus round to 0 and up.
  for (int first = 0; first < 256; first += static_cast<int>(MaxGuestKeys)) {
    GuestMessage m;
    m.Token = NewGuestToken();
    m.Seq = first + 1;
    m.EchoOwnerMs = Largest - first;
    m.HeldMs = first;
    m.BothShifts = first % 128 == 0;
    for (int b = first; b < first + static_cast<int>(MaxGuestKeys); ++b)
      m.Keys.push_back(static_cast<uint8_t>(b));
    messages.push_back(m);
  }
  // The other end of the ranges: zero in each number and no keys, so the dash has to read back as
  // an empty list.
  messages.push_back(GuestMessage{Token, 0, 0, 0, false, {}});
  for (const GuestMessage& m : messages) {
    const std::string text = GuestMessageText(m);
    // The messages from the loop have the full number of keys and an echo time of 16 digits, so
    // this shows that the byte bound leaves room for both at once.
    EXPECT_LE(text.size(), MaxGuestMessageBytes);
    std::string why;
    const std::optional<GuestMessage> read = ParseGuestMessage(text, why);
    ASSERT_TRUE(read) << why << " " << text;
    EXPECT_EQ(read->Token, m.Token);
    EXPECT_EQ(read->Seq, m.Seq);
    EXPECT_EQ(read->EchoOwnerMs, m.EchoOwnerMs);
    EXPECT_EQ(read->HeldMs, m.HeldMs);
    EXPECT_EQ(read->BothShifts, m.BothShifts);
    EXPECT_EQ(read->Keys, m.Keys);
  }
}

TEST(MatchWire, TokensAreNewEachTime) {
  const std::string a = NewGuestToken();
  EXPECT_EQ(a.size(), GuestTokenChars);
  EXPECT_NE(a, NewGuestToken());
}

// One refused input for either parser. The two suites below share the type, and each hands its
// cases to its own parser.
struct RefusedCase {
  std::string Name;
  std::string Bytes;
  // Compared as a whole, so a change in a parser's wording has to be made here too.
  std::string Why;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in the
// same namespace as RefusedCase.
void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.Name << " " << Quoted(c.Bytes);
}

class GuestMessageRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(GuestMessageRefusedTest, SaysWhy) {
  std::string why;
  EXPECT_FALSE(ParseGuestMessage(GetParam().Bytes, why));
  EXPECT_EQ(why, GetParam().Why);
}

// A good message with its field at index replaced by value.
std::string GuestWith(size_t index, const std::string& value) {
  // The indexes are 0 the word, 1 the version, 2 the token, 3 the sequence, 4 the echo, 5 the held
  // time, 6 the shifts and 7 the keys. The index is not checked, so it must stay below 8.
  std::vector<std::string> fields = {"duvo-keys", "1", Token, "3", "1000", "20", "0", "0d"};
  fields[index] = value;
  std::string text = fields[0];
  // The value goes in as it is, so its spaces act as separators. An empty value at 3 leaves eight
  // fields with one empty, a bad sequence, while " 3" makes nine fields, which is no key message
  // at all.
  for (size_t i = 1; i < fields.size(); ++i) text += " " + fields[i];
  return text;
}

// Building this reads Token, so Token has to be defined above it: globals in one file are
// initialised in the order they stand. Field 0 is replaced by itself, which leaves the good
// message unchanged.
const std::string Good = GuestWith(0, "duvo-keys");
// Two digits for each key, so this is exactly the most keys allowed, each 0xAA. Another "aa" is
// one key too many.
const std::string AllKeys = std::string(2 * MaxGuestKeys, 'a');

// Some cases also fix which check speaks first. The oversized message has too many keys as well,
// but must be called too long. A tab does not separate, so 1000 and 20 merge and a field is
// missing. A line end is not trimmed but stays in the keys. The huge held time is 2 to the 64,
// which would pass as 0 if the number wrapped.
INSTANTIATE_TEST_SUITE_P(
    Malformed, GuestMessageRefusedTest,
    ::testing::Values(
        RefusedCase{"Empty", "", "not a key message"},
        RefusedCase{"AnotherWord", GuestWith(0, "duvo-match"), "not a key message"},
        RefusedCase{"AFieldMore", Good + " 0d", "not a key message"},
        RefusedCase{"AFieldLess", Good.substr(0, Good.rfind(' ')), "not a key message"},
        RefusedCase{"TwoSpaces", GuestWith(3, " 3"), "not a key message"},
        RefusedCase{"ALineEnd", Good + "\n", "bad keys"},
        RefusedCase{"ATabForASpace", "duvo-keys 1 " + Token + " 3 1000\t20 0 0d",
                    "not a key message"},
        RefusedCase{"Oversized", GuestWith(7, std::string(MaxGuestMessageBytes, 'a')), "too long"},
        RefusedCase{"AnotherVersion", GuestWith(1, "2"), "another version"},
        RefusedCase{"ShortToken", GuestWith(2, Token.substr(1)), "bad token"},
        RefusedCase{"LongToken", GuestWith(2, Token + "0"), "bad token"},
        RefusedCase{"LowerCaseToken", GuestWith(2, "0123456789abcdef"), "bad token"},
        RefusedCase{"TokenWithU", GuestWith(2, "0123456789ABCDEU"), "bad token"},
        RefusedCase{"NegativeSequence", GuestWith(3, "-3"), "bad sequence"},
        RefusedCase{"SignedSequence", GuestWith(3, "+3"), "bad sequence"},
        RefusedCase{"EmptySequence", GuestWith(3, ""), "bad sequence"},
        RefusedCase{"SequenceOf2To53", GuestWith(3, "9007199254740992"), "bad sequence"},
        RefusedCase{"HugeSequence", GuestWith(3, "99999999999999999999999"), "bad sequence"},
        RefusedCase{"LeadingZero", GuestWith(3, "03"), "bad sequence"},
        RefusedCase{"HexSequence", GuestWith(3, "0x3"), "bad sequence"},
        RefusedCase{"NegativeEcho", GuestWith(4, "-1000"), "bad echo"},
        RefusedCase{"FractionalEcho", GuestWith(4, "1000.5"), "bad echo"},
        RefusedCase{"NegativeHeld", GuestWith(5, "-20"), "bad held time"},
        RefusedCase{"HugeHeld", GuestWith(5, "18446744073709551616"), "bad held time"},
        RefusedCase{"ShiftsOfTwo", GuestWith(6, "2"), "bad shifts"},
        RefusedCase{"ShiftsAsAWord", GuestWith(6, "yes"), "bad shifts"},
        RefusedCase{"OddHex", GuestWith(7, "0d4"), "bad keys"},
        RefusedCase{"UpperCaseHex", GuestWith(7, "0D"), "bad keys"},
        RefusedCase{"NotHex", GuestWith(7, "0g"), "bad keys"},
        RefusedCase{"DashAndKeys", GuestWith(7, "-0d"), "bad keys"},
        RefusedCase{"ZeroByteInKeys", GuestWith(7, std::string("0\0", 2)), "bad keys"},
        RefusedCase{"TooManyKeys", GuestWith(7, AllKeys + "aa"), "too many keys"}),
    CaseName<RefusedCase>);

// The accepted side of the bound whose refused side is the TooManyKeys case.
TEST(MatchWire, TheMostKeysAreTaken) {
  std::string why;
  const std::optional<GuestMessage> m = ParseGuestMessage(GuestWith(7, AllKeys), why);
  ASSERT_TRUE(m) << why;
  EXPECT_EQ(m->Keys, std::vector<uint8_t>(MaxGuestKeys, 0xAA));
}

class StreamMessageRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(StreamMessageRefusedTest, SaysWhy) {
  std::string why;
  EXPECT_FALSE(ParseStreamMessage(GetParam().Bytes, why));
  EXPECT_EQ(why, GetParam().Why);
}

// A line end that comes after 75 characters counts as none, because the header has a bound of its
// own. Version 10 shows that the field is compared whole and not by its first digit. A carriage
// return stays attached to the 7 and spoils the sequence, and a space before the line end leaves
// an empty fourth field.
INSTANTIATE_TEST_SUITE_P(
    Malformed, StreamMessageRefusedTest,
    ::testing::Values(
        RefusedCase{"Empty", "", "no header line"},
        RefusedCase{"NoLineEnd", "duvo-match 1 5 7", "no header line"},
        RefusedCase{"HeaderBeyondItsBound", "duvo-match 1 5 " + std::string(60, '7') + "\n",
                    "no header line"},
        RefusedCase{"Oversized", "duvo-match 1 5 7\n" + std::string(MaxStreamMessageBytes, 'k'),
                    "too long"},
        RefusedCase{"AnotherWord", "duvo-keys 1 5 7\n", "not a match message"},
        RefusedCase{"AFieldMore", "duvo-match 1 5 7 9\nclock 1\n", "not a match message"},
        RefusedCase{"AFieldLess", "duvo-match 1 5\nclock 1\n", "not a match message"},
        RefusedCase{"ACarriageReturn", "duvo-match 1 5 7\r\n", "bad guest sequence"},
        RefusedCase{"AnotherVersion", "duvo-match 10 5 7\n", "another version"},
        RefusedCase{"NegativeTime", "duvo-match 1 -5 7\n", "bad owner time"},
        RefusedCase{"HugeTime", "duvo-match 1 9007199254740992 7\n", "bad owner time"},
        RefusedCase{"NegativeSequence", "duvo-match 1 5 -7\n", "bad guest sequence"},
        RefusedCase{"EmptySequence", "duvo-match 1 5 \n", "bad guest sequence"}),
    CaseName<RefusedCase>);

}  // namespace
