/*
 * Checks the mapping between code page 437 and Unicode in both directions, and the UTF-8 reader
 * and writer that go with it. NextUtf8 decodes one character at a position that it moves forward
 * itself, and AppendUtf8 adds one character to the end of a string. A character without a code and
 * a bad byte sequence both come back as an empty optional.
 */
#include "pc/video/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The round trip also proves that no two codes decode to the same character, since the way back
// could then return only one of them.
TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  for (int code = 0; code < 256; ++code) {
    const char32_t character = Cp437ToUnicode(static_cast<uint8_t>(code));
    const std::optional<uint8_t> back = UnicodeToCp437(character);
    ASSERT_TRUE(back.has_value()) << "code " << code;
    EXPECT_EQ(*back, code) << "code " << code;
  }
}

TEST(Cp437, GlyphsShowPrintableCharacters) {
  EXPECT_EQ(Cp437ToUnicode(0), U'\0');
  for (int code = 1; code < 256; ++code) {
    const char32_t character = Cp437ToUnicode(static_cast<uint8_t>(code));
    // Every code except NUL has a visible glyph, so no code may decode to a control character.
    EXPECT_FALSE(character < 0x20 || (character >= 0x7F && character < 0xA0)) << "code " << code;
    // Printable ASCII keeps its numbers. 127 is left out because its glyph is the house, checked
    // below.
    if (code >= 32 && code <= 126) {
      EXPECT_EQ(character, static_cast<char32_t>(code));
    }
  }
  EXPECT_EQ(Cp437ToUnicode(1), U'☺');
  EXPECT_EQ(Cp437ToUnicode(15), U'☼');
  EXPECT_EQ(Cp437ToUnicode(31), U'▼');
  EXPECT_EQ(Cp437ToUnicode(127), U'⌂');
  EXPECT_EQ(Cp437ToUnicode(255), U'\u00A0');
}

TEST(Cp437, GermanAndBoxDrawingCharactersMapToTheirPcCodes) {
  struct Case {
    char32_t Character;
    int Code;
  };
  // Fixed pairs are needed besides the round trip, which would also pass if two codes had swapped
  // their characters in both directions.
  const Case cases[] = {
      {U'ä', 132}, {U'ö', 148}, {U'ü', 129}, {U'Ä', 142}, {U'Ö', 153}, {U'Ü', 154},
      {U'ß', 225}, {U'─', 196}, {U'│', 179}, {U'┌', 218}, {U'┐', 191}, {U'└', 192},
      {U'┘', 217}, {U'├', 195}, {U'┤', 180}, {U'┬', 194}, {U'┴', 193}, {U'┼', 197},
      {U'═', 205}, {U'║', 186}, {U'╒', 213}, {U'╕', 184}, {U'█', 219}, {U'░', 176},
      {U'é', 130}, {U'§', 21},  {U'¢', 155}, {U'¥', 157}, {U'»', 175}, {U'·', 250},
  };
  for (const Case& c : cases) {
    const std::optional<uint8_t> code = UnicodeToCp437(c.Character);
    ASSERT_TRUE(code.has_value()) << "U+" << std::hex << static_cast<uint32_t>(c.Character);
    EXPECT_EQ(*code, c.Code) << "U+" << std::hex << static_cast<uint32_t>(c.Character);
  }
}

TEST(Cp437, ControlCharactersPassThroughAndUnknownCharactersAreRejected) {
  for (char32_t control = 0; control < 32; ++control) {
    // The codes 1 to 31 can thus be reached from two characters: both U+0001 and the smiley U+263A
    // give 1, though 1 decodes only to the smiley.
    EXPECT_EQ(UnicodeToCp437(control), std::optional<uint8_t>(static_cast<uint8_t>(control)));
  }
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), std::optional<uint8_t>(255));
  // U+0080 and U+00FE are here because their numbers would fit in a byte: a character must not
  // pass as a code merely for being below 256.
  for (char32_t missing : {U'€', U'Ő', U'\u0080', U'\u00FE', U'\uFFFD', U'\U0001F600'}) {
    EXPECT_EQ(UnicodeToCp437(missing), std::nullopt)
        << "U+" << std::hex << static_cast<uint32_t>(missing);
  }
}

TEST(Utf8, DecodesGoodAndRejectsBadSequences) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::optional<char32_t> Expected;
    // Where the position must stand afterwards: behind the whole character if it was good, one
    // byte on if it was bad.
    size_t EndPos;
  };
  // The bad rows sit close to the limits. C0 80 would be a two-byte NUL, ED A0 80 would be the
  // surrogate U+D800, and F4 90 80 80 would be U+110000, one past the highest character.
  const Case cases[] = {
      {"ascii", "A", U'A', 1},
      {"two bytes", "\xC3\xA4", U'ä', 2},
      {"three bytes", "\xE2\x94\x80", U'─', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"highest", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"followed by more",
       "\xC3\x9F"
       "x",
       U'ß', 2},
      {"overlong two", "\xC0\x80", std::nullopt, 1},
      {"overlong two high", "\xC1\xBF", std::nullopt, 1},
      {"overlong three", "\xE0\x80\xAF", std::nullopt, 1},
      {"overlong four", "\xF0\x82\x82\xAC", std::nullopt, 1},
      {"surrogate", "\xED\xA0\x80", std::nullopt, 1},
      {"above range", "\xF4\x90\x80\x80", std::nullopt, 1},
      {"truncated two", "\xC3", std::nullopt, 1},
      {"truncated three", "\xE2\x94", std::nullopt, 1},
      {"truncated four", "\xF0\x9F\x98", std::nullopt, 1},
      {"bad continuation",
       "\xC3"
       "A",
       std::nullopt, 1},
      {"bad third byte",
       "\xE2\x94"
       "A",
       std::nullopt, 1},
      {"stray continuation", "\x80", std::nullopt, 1},
      {"five byte lead", "\xF8\x88\x80\x80\x80", std::nullopt, 1},
      {"invalid byte", "\xFF", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    size_t pos = 0;
    EXPECT_EQ(NextUtf8(c.Bytes, pos), c.Expected) << c.Name;
    EXPECT_EQ(pos, c.EndPos) << c.Name;
  }
}

TEST(Utf8, DecodingResumesAfterABadByte) {
  // The literal is split because a hex escape swallows every hex digit that follows, and 'b' is
  // one.
  const std::string text =
      "a\xE2\x94"
      "b\xC3\xBC";
  size_t pos = 0;
  EXPECT_EQ(NextUtf8(text, pos), std::optional<char32_t>(U'a'));
  // The cut-off sequence costs two failures: E2 fails as 'b' is not its third byte, then 94 fails
  // as a continuation byte without a lead.
  EXPECT_EQ(NextUtf8(text, pos), std::nullopt);
  EXPECT_EQ(NextUtf8(text, pos), std::nullopt);
  EXPECT_EQ(NextUtf8(text, pos), std::optional<char32_t>(U'b'));
  EXPECT_EQ(NextUtf8(text, pos), std::optional<char32_t>(U'ü'));
  EXPECT_EQ(pos, text.size());
  // At the end the position stays put. An empty result alone does not tell the end from a bad
  // byte, so a caller has to compare the position with the size.
  EXPECT_EQ(NextUtf8(text, pos), std::nullopt);
  EXPECT_EQ(pos, text.size());
}

TEST(Utf8, EncodingUsesTheShortestFormAndDecodesBack) {
  struct Case {
    char32_t Character;
    size_t Length;
  };
  // The first ten values lie on both sides of each change of length and around the surrogates,
  // which have no encoding.
  const Case cases[] = {{0x00, 1},   {0x7F, 1},   {0x80, 2},   {0x7FF, 2},    {0x800, 3},
                        {0xD7FF, 3}, {0xE000, 3}, {0xFFFF, 3}, {0x10000, 4},  {0x10FFFF, 4},
                        {U'ä', 2},   {U'═', 3},   {U'⌂', 3},   {U'\u00A0', 2}};
  for (const Case& c : cases) {
    // Starting with a character in the string shows that the encoder appends and does not
    // overwrite; decoding then begins behind it, at 1.
    std::string out = "x";
    AppendUtf8(out, c.Character);
    EXPECT_EQ(out.size(), 1 + c.Length) << std::hex << static_cast<uint32_t>(c.Character);
    size_t pos = 1;
    EXPECT_EQ(NextUtf8(out, pos), std::optional<char32_t>(c.Character));
    EXPECT_EQ(pos, out.size());
  }
  std::string bytes;
  AppendUtf8(bytes, U'ß');
  AppendUtf8(bytes, U'─');
  AppendUtf8(bytes, U'\U0001F600');
  EXPECT_EQ(bytes, "\xC3\x9F\xE2\x94\x80\xF0\x9F\x98\x80");
}

}  // namespace
