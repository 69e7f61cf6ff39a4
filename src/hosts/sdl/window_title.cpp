#include "hosts/sdl/window_title.h"

#include "hosts/sdl/title_texts.h"

void WindowTitle::ShowMessage(std::string message, int64_t nowMs, int64_t forMs) {
  message_ = std::move(message);
  messageEndMs_ = nowMs + forMs;
}

std::string WindowTitle::Text(int64_t nowMs) const {
  std::string text = WindowName;
  if (!status_.empty()) text += TitleSeparator + status_;
  const bool messageShown = !message_.empty() && nowMs < messageEndMs_;
  text += TitleSeparator;
  text += messageShown ? message_ : WindowKeysHelp;
  if (!messageShown && padKeys_) text += TitleSeparator + std::string(PadKeysHelp);
  // A pad's name may come in any script: the title takes ASCII only.
  for (char& c : text)
    if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) c = '?';
  return text;
}
