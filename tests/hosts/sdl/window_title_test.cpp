// The window's title: its parts in their order, and a message or a notice that goes when its time
// is up.
#include "hosts/sdl/window_title.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "hosts/sdl/replay_status.h"
#include "hosts/sdl/title_texts.h"

namespace {

const std::string Keys =
    "DUVO - Alt+Enter: Vollbild, Alt+-/+: Lautstaerke, Strg+F12: Bildschirmfoto";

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
  EXPECT_EQ(
      title.Text(0),
      "DUVO - Wiedergabe - Alt+Enter: Vollbild, Alt+-/+: Lautstaerke, Strg+F12: Bildschirmfoto");
  title.ShowMessage("Spieler 1: Gamepad", 0);
  EXPECT_EQ(title.Text(TitleMessageMs - 1), "DUVO - Wiedergabe - Spieler 1: Gamepad");
  EXPECT_EQ(
      title.Text(TitleMessageMs),
      "DUVO - Wiedergabe - Alt+Enter: Vollbild, Alt+-/+: Lautstaerke, Strg+F12: Bildschirmfoto");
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

// A line of standard error stands in the title for five seconds, then the title reads as it did:
// the status, the window's keys and the pads' buttons.
TEST(WindowTitle, ANoticeStandsInTheTitleForFiveSecondsThenItReadsAsBefore) {
  WindowTitle title;
  title.SetStatus(ReplayStatus(false, "2x"));
  title.ShowPadKeys(true);
  const std::string before = title.Text(0);
  title.ShowNotice("duvo: cannot save the high scores in dhigh.duv: rename failed: No space\n",
                   1000);
  const std::string notice = "DUVO - " + ReplayStatus(false, "2x") +
                             " - cannot save the high scores in dhigh.duv: rename failed: No space";
  const struct {
    int64_t NowMs;
    std::string Text;
  } cases[] = {
      {1000, notice},
      {1000 + TitleNoticeMs - 1, notice},
      {1000 + TitleNoticeMs, before},
      {90000, before},
  };
  for (const auto& c : cases) EXPECT_EQ(title.Text(c.NowMs), c.Text) << "at " << c.NowMs;
  EXPECT_EQ(before,
            "DUVO - " + ReplayStatus(false, "2x") + " - " + Keys.substr(7) + " - " + PadKeysHelp);
}

TEST(WindowTitle, ASecondNoticeReplacesTheFirstAndLastsItsOwnFiveSeconds) {
  WindowTitle title;
  title.ShowNotice("duvo: eins", 0);
  title.ShowNotice("duvo: zwei", 4000);
  EXPECT_EQ(title.Text(4000), "DUVO - zwei");
  EXPECT_EQ(title.Text(4000 + TitleNoticeMs - 1), "DUVO - zwei");
  EXPECT_EQ(title.Text(4000 + TitleNoticeMs), Keys) << "the first notice does not come back";
}

// A message (a screenshot taken, a pad come) does not push a notice out: it waits behind it while
// its own time runs. A notice stands in for a message at once.
TEST(WindowTitle, AMessageWaitsBehindANoticeWhileItsTimeRuns) {
  WindowTitle title;
  title.ShowNotice("duvo: the high-score file is kept as dhigh.duv.bak", 0);
  title.ShowMessage("Spieler 1: Pad", 1000, 6000);
  const struct {
    int64_t NowMs;
    std::string Text;
  } cases[] = {
      {1000, "DUVO - the high-score file is kept as dhigh.duv.bak"},
      {TitleNoticeMs, "DUVO - Spieler 1: Pad"},
      {6999, "DUVO - Spieler 1: Pad"},
      {7000, Keys},
  };
  for (const auto& c : cases) EXPECT_EQ(title.Text(c.NowMs), c.Text) << "at " << c.NowMs;
  title.ShowMessage("Bildschirmfoto duvo-20261224-081500.png", 8000);
  title.ShowNotice("duvo: cannot write screenshot x.png: No space left on device", 8500);
  EXPECT_EQ(title.Text(8500), "DUVO - cannot write screenshot x.png: No space left on device");
}

// A notice is one line of ASCII, whatever the line it came from held: its lines read on, a file's
// name in another script turns into question marks.
TEST(WindowTitle, ANoticeIsOneLineOfAscii) {
  WindowTitle title;
  title.ShowNotice("duvo: cannot lock /home/j\xc3\xbcrgen/dhigh.duv.lock\n\twaiting", 0);
  EXPECT_EQ(title.Text(0), "DUVO - cannot lock /home/j??rgen/dhigh.duv.lock  waiting");
}

bool NamesTheGame(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("duvo") != std::string::npos;
}

// While the boss screen is shown the title is the editor's alone: no name, no status, no keys,
// no message; afterwards it reads as before.
TEST(WindowTitle, TheBossScreenShowsOnlyTheEditorsTitle) {
  WindowTitle title;
  title.SetStatus(ReplayStatus(true, "1x"));
  title.SetMatch("Raum 7K2QX-M9P3T \xC2\xB7 Zuschauer");
  title.ShowPadKeys(true);
  const std::string before = title.Text(0);
  title.ShowBossScreen(true, 1000);
  EXPECT_EQ(title.Text(1000), BossScreenTitle);
  title.ShowMessage("Bildschirmfoto duvo-20261224-081500.png", 2000);
  title.ShowMessage(std::string(VolumeShown) + " 60 %", 2500);
  for (const int64_t nowMs : {2000, 2500, 9000}) {
    EXPECT_EQ(title.Text(nowMs), BossScreenTitle) << "at " << nowMs;
    EXPECT_FALSE(NamesTheGame(title.Text(nowMs))) << "at " << nowMs;
  }
  title.ShowBossScreen(false, 9000);
  EXPECT_EQ(title.Text(9000), before) << "a message has run out meanwhile";
  EXPECT_TRUE(NamesTheGame(before));
}

// A notice is the only place where a player who started from the menu reads a line of standard
// error: one that comes while the boss screen is shown, or stands in the title as it comes up,
// is shown for its whole time once the game is back.
TEST(WindowTitle, ANoticeWaitsUntilTheBossScreenHasGone) {
  const struct {
    int64_t NoticeMs;  // when the notice comes; the boss screen is shown from 1000 to 20000
  } cases[] = {{0}, {1000}, {15000}, {19999}};
  for (const auto& c : cases) {
    WindowTitle title;
    if (c.NoticeMs < 1000) title.ShowNotice("duvo: cannot save the high scores", c.NoticeMs);
    title.ShowBossScreen(true, 1000);
    if (c.NoticeMs >= 1000) title.ShowNotice("duvo: cannot save the high scores", c.NoticeMs);
    EXPECT_EQ(title.Text(c.NoticeMs), BossScreenTitle) << "notice at " << c.NoticeMs;
    EXPECT_EQ(title.Text(19999), BossScreenTitle) << "notice at " << c.NoticeMs;
    title.ShowBossScreen(false, 20000);
    EXPECT_EQ(title.Text(20000), "DUVO - cannot save the high scores")
        << "notice at " << c.NoticeMs;
    EXPECT_EQ(title.Text(20000 + TitleNoticeMs - 1), "DUVO - cannot save the high scores")
        << "notice at " << c.NoticeMs;
    EXPECT_EQ(title.Text(20000 + TitleNoticeMs), Keys) << "notice at " << c.NoticeMs;
  }
}

// A notice that had run out before the boss screen came up stays gone.
TEST(WindowTitle, ANoticeThatHadRunOutDoesNotComeBackAfterTheBossScreen) {
  WindowTitle title;
  title.ShowNotice("duvo: eins", 0);
  title.ShowBossScreen(true, TitleNoticeMs);
  title.ShowBossScreen(false, TitleNoticeMs + 1000);
  EXPECT_EQ(title.Text(TitleNoticeMs + 1000), Keys);
}

// A match lasts as long as the run, as who plays does; a pause or a replay comes and goes beside
// it.
TEST(WindowTitle, TheMatchStandsAfterWhoPlaysAndBeforeTheStatus) {
  WindowTitle title;
  title.SetPlayers("Spieler 2: Computer, Staerke 3");
  title.SetMatch("Raum 7K2QX-M9P3T \xC2\xB7 Gast 23 ms");
  title.SetStatus(PauseShown);
  const std::string parts =
      "DUVO - Spieler 2: Computer, Staerke 3 - Raum 7K2QX-M9P3T - Gast 23 ms - " +
      std::string(PauseShown);
  EXPECT_EQ(title.Text(0), parts + " - " + WindowKeysHelp);
  title.ShowMessage("Lautstaerke 60 %", 0);
  EXPECT_EQ(title.Text(0), parts + " - Lautstaerke 60 %");
  title.SetStatus("");
  title.SetPlayers("");
  title.SetMatch("");
  EXPECT_EQ(title.Text(TitleMessageMs), Keys);
}

// The window's title takes ASCII only: a match's state keeps its words all the same.
TEST(WindowTitle, AMatchsLettersBeyondAsciiAreWrittenOut) {
  const struct {
    const char* Given;
    const char* Shown;
  } cases[] = {
      {"a \xC2\xB7 b", "a - b"},
      {"J\xC3\xB6rg, \xC3\x84rger, m\xC3\xBC\xC3\x9Fig", "Joerg, Aerger, muessig"},
      {"\xC3\x96l \xC3\x9C \xC3\xA4", "Oel Ue ae"},
      {"caf\xC3\xA9", "caf??"},
  };
  for (const auto& c : cases) {
    WindowTitle title;
    title.SetMatch(c.Given);
    EXPECT_EQ(title.Text(0), std::string("DUVO - ") + c.Shown + " - " + WindowKeysHelp) << c.Shown;
  }
}

}  // namespace
