/*
 * Walks the text one decoded character at a time; hex escapes are made from the original bytes,
 * not the decoded value.
 */
#include "hosts/headless/visible_text.h"

#include "pc/video/cp437.h"

namespace {

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void AppendEscapedBytes(std::string& out, const std::string& bytes) {
  static const char Hex[] = "0123456789abcdef";
  for (const char byte : bytes) {
    // A plain char may be negative and would then index outside Hex.
    const auto b = static_cast<unsigned char>(byte);
    out += "\\x";
    out += Hex[b >> 4];
    out += Hex[b & 0x0F];
  }
}

}  // namespace

std::string VisibleText(const std::string& text, size_t maxCharacters) {
  std::string out;
  size_t pos = 0;
  for (size_t shown = 0; pos < text.size() && shown < maxCharacters; ++shown) {
    // U+009B, a control stored as two bytes, comes out as \xc2\x9b but counts once.
    const size_t at = pos;
    const auto c = NextUtf8(text, pos);
    if (!c || IsControl(*c))
      AppendEscapedBytes(out, text.substr(at, pos - at));
    else if (*c == U'\\')
      out += "\\\\";
    else
      out.append(text, at, pos - at);
  }
  if (pos < text.size()) out += "...";
  return out;
}
