// The window's title: its parts in their order, and a message that goes when its time is up.
#include "hosts/sdl/window_title.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/sdl/title_texts.h"

namespace {

const std::string Keys = "DUVO - Alt+Enter: Vollbild, Strg+F12: Bildschirmfoto";

TEST(WindowTitle, NamesTheWindowsOwnKeys) {
  EXPECT_EQ(WindowTitle{}.Text(0), Keys);
}

TEST(WindowTitle, AMessageStandsInForTheKeysUntilItsTimeIsUp) {
  WindowTitle title;
  title.ShowMessage("Bildschirmfoto duvo-20261224-081500.png", 1000, 3000);
  const struct {
    int64_t nowMs;
    std::string text;
  } cases[] = {
      {1000, "DUVO - Bildschirmfoto duvo-20261224-081500.png"},
      {3999, "DUVO - Bildschirmfoto duvo-20261224-081500.png"},
      {4000, Keys},
      {90000, Keys},
  };
  for (const auto& c : cases) EXPECT_EQ(title.Text(c.nowMs), c.text) << "at " << c.nowMs;
}

TEST(WindowTitle, TheStatusStaysBesideTheKeysAndTheMessage) {
  WindowTitle title;
  title.SetStatus("Wiedergabe");
  EXPECT_EQ(title.Text(0), "DUVO - Wiedergabe - Alt+Enter: Vollbild, Strg+F12: Bildschirmfoto");
  title.ShowMessage("Spieler 1: Gamepad", 0);
  EXPECT_EQ(title.Text(TitleMessageMs - 1), "DUVO - Wiedergabe - Spieler 1: Gamepad");
  EXPECT_EQ(title.Text(TitleMessageMs),
            "DUVO - Wiedergabe - Alt+Enter: Vollbild, Strg+F12: Bildschirmfoto");
  title.SetStatus("");
  EXPECT_EQ(title.Text(TitleMessageMs), Keys);
}

TEST(WindowTitle, ANewerMessageReplacesTheOlderAndLastsItsOwnTime) {
  WindowTitle title;
  title.ShowMessage("eins", 0, 5000);
  title.ShowMessage("zwei", 1000, 1000);
  EXPECT_EQ(title.Text(1500), "DUVO - zwei");
  EXPECT_EQ(title.Text(2000), Keys) << "the first message does not come back";
}

TEST(WindowTitle, ThePadsButtonsFollowTheKeysWhileAPadIsThere) {
  WindowTitle title;
  title.ShowPadKeys(true);
  EXPECT_EQ(title.Text(0), Keys + " - " + PadKeysHelp);
  title.ShowMessage("Spieler 1: Pad", 0);
  EXPECT_EQ(title.Text(0), "DUVO - Spieler 1: Pad") << "a message stands in for both";
  title.ShowPadKeys(false);
  EXPECT_EQ(title.Text(TitleMessageMs), Keys);
}

// A pad's name may come in any script; the title is ASCII, whatever it shows.
TEST(WindowTitle, TakesNothingButASCII) {
  WindowTitle title;
  title.ShowMessage("Spieler 1: Manette sans fil \xc3\xa9\tX", 0);
  EXPECT_EQ(title.Text(0), "DUVO - Spieler 1: Manette sans fil ???X");
}

}  // namespace
