// The title's texts: printable ASCII, as the X11 window under the C locale takes no other title.
#include "hosts/sdl/title_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TitleTexts, ArePrintableAscii) {
  const char* const texts[] = {WindowName,        TitleSeparator,   WindowKeysHelp, PadKeysHelp,
                               ScreenshotTaken,   VolumeShown,      ReplayName,     ReplayPaused,
                               ReplayRunningKeys, ReplayPausedKeys, BossScreenTitle};
  for (const char* text : texts) {
    const std::string s = text;
    EXPECT_FALSE(s.empty());
    for (const char c : s)
      EXPECT_TRUE(c >= 0x20 && c < 0x7F)
          << '"' << s << "\" holds byte " << int{static_cast<unsigned char>(c)};
  }
}

}  // namespace
