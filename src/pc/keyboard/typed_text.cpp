/*
 * Turns UTF-8 text into code page 437 bytes, leaving out what does not decode or has no code.
 */
#include "pc/keyboard/typed_text.h"

#include <optional>

#include "pc/video/cp437.h"

std::vector<uint8_t> TextToCp437(const std::string& utf8) {
  std::vector<uint8_t> codes;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> character = NextUtf8(utf8, pos);
    // NextUtf8 moves pos on even when it fails here, so skipping cannot loop forever.
    if (!character || *character < 0x20 || *character == 0x7F) continue;
    const std::optional<uint8_t> code = UnicodeToCp437(*character);
    if (code) codes.push_back(*code);
  }
  return codes;
}
