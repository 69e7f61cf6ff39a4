// The PC's character set and Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The character each code's glyph shows, made by tools/make_cp437.py into cp437_data.cpp.
extern const char32_t Cp437Characters[256];

// The Unicode character that the glyph of a code shows (codes 1 to 31 and 127 are pictures).
char32_t Cp437ToUnicode(uint8_t code);
// The code whose glyph shows the character; ASCII maps to itself, control characters too.
std::optional<uint8_t> UnicodeToCp437(char32_t character);

void AppendUtf8(std::string& out, char32_t character);
// Decodes the next UTF-8 character from text at pos and moves pos on; nullopt on a bad sequence
// (pos then moves past one byte).
std::optional<char32_t> NextUtf8(const std::string& text, size_t& pos);
