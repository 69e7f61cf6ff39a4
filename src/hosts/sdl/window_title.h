// The title of the game's window put together: its name, a network match's state, a lasting
// status where there is one (a replay that runs, a pause), and the window's own keys, for which a
// short message (a screenshot taken) stands in while it lasts, and before it a notice (a line of
// standard error that a player who started the game from the desktop's menu would never see). The
// window takes the text as it reads at the moment.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// How long a message stands in the title: long enough to be read at a glance.
inline constexpr int64_t TitleMessageMs = 3000;
// A notice is a whole line to read, and a problem to take in.
inline constexpr int64_t TitleNoticeMs = 5000;

class WindowTitle {
 public:
  // Who plays, for the whole run (ComputerPlayersText); empty for two people.
  void SetPlayers(std::string players) { players_ = std::move(players); }
  // status: empty for none.
  void SetStatus(std::string status) { status_ = std::move(status); }
  // A network match's state as match_status.h puts it, empty for none. Its few letters beyond
  // ASCII are written out the ASCII way ("-" for the middle dot, "ae" for the umlaut).
  void SetMatch(const std::string& match);
  // Whether the pads' buttons follow the window's keys.
  void ShowPadKeys(bool shown) { padKeys_ = shown; }
  // Shows message from nowMs on for forMs; a newer message replaces an older one.
  void ShowMessage(std::string message, int64_t nowMs, int64_t forMs = TitleMessageMs);
  // A line as it went to standard error, shown from nowMs on for TitleNoticeMs; a newer notice
  // replaces an older one. A message that comes meanwhile waits behind it while its time runs.
  void ShowNotice(const std::string& line, int64_t nowMs);
  // The boss screen came up or went away at nowMs. A notice that comes while it is shown, or that
  // stands in the title as it comes up, waits and is shown for its whole time once the game is
  // back: it may be the only place the player reads it. A message runs out meanwhile: it answers
  // a key of the moment.
  void ShowBossScreen(bool shown, int64_t nowMs);

  // "DUVO - players - match - status - notice" while a notice lasts, "DUVO - players - match -
  // status - message" while the message lasts, "DUVO - players - match - status - keys" after it
  // (and the pads' buttons after the keys while a pad is there); without players, a match or a
  // status its part is left out.
  // Whatever a part holds, the text is ASCII. While the boss screen is shown, only the editor's
  // title, nothing of the game's.
  std::string Text(int64_t nowMs) const;

 private:
  std::string players_;
  std::string match_;
  std::string status_;
  bool padKeys_ = false;
  std::string message_;
  int64_t messageEndMs_ = 0;
  std::string notice_;
  int64_t noticeEndMs_ = 0;
  bool bossScreen_ = false;
  bool noticeHeld_ = false;
};
