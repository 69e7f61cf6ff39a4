/*
 * Converts between code page 437, Unicode and UTF-8. Codes turn into characters by indexing
 * Cp437Characters; the way back searches a copy of that table sorted by character. The UTF-8
 * decoder walks a string through the caller's pos and gives up one byte at a time on bad input, so
 * that decoding can pick up again.
 */
#include "pc/video/cp437.h"

#include <algorithm>
#include <array>

namespace {

struct ReverseEntry {
  char32_t Character;
  uint8_t Code;
};

std::array<ReverseEntry, 256> SortedByCharacter() {
  std::array<ReverseEntry, 256> entries{};
  for (int code = 0; code < 256; ++code) {
    entries[code] = {Cp437Characters[code], static_cast<uint8_t>(code)};
  }
  std::sort(entries.begin(), entries.end(),
            [](const ReverseEntry& a, const ReverseEntry& b) { return a.Character < b.Character; });
  return entries;
}

// Sorted by character so that look-ups from text are a binary search. Cp437Characters, in another
// file, is constant-initialized, so it is complete before this runs.
const std::array<ReverseEntry, 256> ReverseTable = SortedByCharacter();

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  return Cp437Characters[code];
}

std::optional<uint8_t> UnicodeToCp437(char32_t character) {
  // Control characters are passed through as themselves, although their glyphs are pictures.
  if (character < 0x80) return static_cast<uint8_t>(character);
  const auto& table = ReverseTable;
  auto it = std::lower_bound(
      table.begin(), table.end(), character,
      [](const ReverseEntry& entry, char32_t value) { return entry.Character < value; });
  // lower_bound may stop at a larger character or at the end; either way no code shows this one.
  if (it == table.end() || it->Character != character) return std::nullopt;
  return it->Code;
}

void AppendUtf8(std::string& out, char32_t character) {
  // Surrogates and values above 0x10FFFF have no UTF-8 form, so the replacement character is
  // written instead.
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) character = 0xFFFD;
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC: its top 4 bits, then 6 and 6.
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

std::optional<char32_t> NextUtf8(const std::string& text, size_t& pos) {
  // At the end pos stays put, so a loop must test pos against the size, not wait for a value.
  if (pos >= text.size()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[pos]);
  size_t length = 0;
  char32_t value = 0;
  // The smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    ++pos;  // a stray continuation byte or an invalid lead byte
    return std::nullopt;
  }
  // pos is below the size here, so the subtraction cannot wrap.
  if (text.size() - pos < length) {
    ++pos;
    return std::nullopt;
  }
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if ((byte & 0xC0) != 0x80) {
      // Only the lead byte is given up, so the byte that broke the sequence is tried again: C3 41
      // gives nullopt, then 'A'.
      ++pos;
      return std::nullopt;
    }
    value = (value << 6) | (byte & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return value;
}
