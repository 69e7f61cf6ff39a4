#include "hosts/sdl/window_title.h"

#include <string_view>

#include "hosts/sdl/title_texts.h"

namespace {
// What every line of the program on standard error begins with; the title names the game already.
constexpr std::string_view StandardErrorPrefix = "duvo: ";

// The letters beyond ASCII that a match's state may hold (UTF-8), as the title writes them.
constexpr struct {
  std::string_view Letter;
  std::string_view Ascii;
} AsciiLetters[] = {
    {"\xC2\xB7", "-"},  {"\xC3\xA4", "ae"}, {"\xC3\xB6", "oe"}, {"\xC3\xBC", "ue"},
    {"\xC3\x84", "Ae"}, {"\xC3\x96", "Oe"}, {"\xC3\x9C", "Ue"}, {"\xC3\x9F", "ss"},
};

std::string WrittenInAscii(std::string_view text) {
  std::string written;
  while (!text.empty()) {
    bool replaced = false;
    for (const auto& letter : AsciiLetters) {
      if (!text.starts_with(letter.Letter)) continue;
      written += letter.Ascii;
      text.remove_prefix(letter.Letter.size());
      replaced = true;
      break;
    }
    if (replaced) continue;
    written += text.front();
    text.remove_prefix(1);
  }
  return written;
}

}  // namespace

void WindowTitle::SetMatch(const std::string& match) {
  match_ = WrittenInAscii(match);
}

void WindowTitle::ShowMessage(std::string message, int64_t nowMs, int64_t forMs) {
  message_ = std::move(message);
  messageEndMs_ = nowMs + forMs;
}

void WindowTitle::ShowNotice(const std::string& line, int64_t nowMs) {
  std::string_view text = line;
  if (text.starts_with(StandardErrorPrefix)) text.remove_prefix(StandardErrorPrefix.size());
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  notice_ = text;
  // Lines of one notice read on in the title, which has a single line.
  for (char& c : notice_)
    if (c == '\n' || c == '\t') c = ' ';
  noticeEndMs_ = nowMs + TitleNoticeMs;
  noticeHeld_ = bossScreen_;
}

void WindowTitle::ShowBossScreen(bool shown, int64_t nowMs) {
  if (shown) {
    noticeHeld_ = noticeHeld_ || (!notice_.empty() && nowMs < noticeEndMs_);
  } else if (noticeHeld_) {
    noticeEndMs_ = nowMs + TitleNoticeMs;
    noticeHeld_ = false;
  }
  bossScreen_ = shown;
}

std::string WindowTitle::Text(int64_t nowMs) const {
  if (bossScreen_) return BossScreenTitle;
  std::string text = WindowName;
  if (!players_.empty()) text += TitleSeparator + players_;
  if (!match_.empty()) text += TitleSeparator + match_;
  if (!status_.empty()) text += TitleSeparator + status_;
  const bool noticeShown = !notice_.empty() && nowMs < noticeEndMs_;
  const bool messageShown = !noticeShown && !message_.empty() && nowMs < messageEndMs_;
  text += TitleSeparator;
  text += noticeShown ? notice_ : messageShown ? message_ : WindowKeysHelp;
  if (!noticeShown && !messageShown && padKeys_) text += TitleSeparator + std::string(PadKeysHelp);
  // A pad's name or a notice's file name may come in any script: the title takes ASCII only.
  for (char& c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) c = '?';
  return text;
}
