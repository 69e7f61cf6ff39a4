// The settings of a run: environment variables, so that the command line stays the game's own, and
// the lines of the player's settings file under them. settings_table.h lists them; ReadSettings
// reads both through that table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pc/clock/clock.h"

// The machine the game runs on (DUVO_BACKEND).
enum class HostKind { Sdl, Headless };
enum class RenderPath { Auto, Software, Accelerated };
// Whom the computer plays (DUVO_COMPUTER): nobody, player 1, player 2, or both (a match to watch).
enum class ComputerSide { Nobody, Player1, Player2, Both };

struct Settings {
  HostKind Host = HostKind::Sdl;
  int Scale = 0;  // window size as a multiple of 640 x 480; 0 chooses from the display
  bool Fullscreen = false;
  // Full screen at a whole multiple of the screen's rows (DUVO_FULLSCREEN_SCALE=whole).
  bool WholeRowsFullscreen = false;
  // Screenshots as the window shows them (DUVO_SCREENSHOT=shown), not at the screen's own size.
  bool ShotAsShown = false;
  int Volume = 50;
  bool Vga = true;
  bool FineClock = false;
  std::optional<uint32_t> Seed;
  RenderPath Render = RenderPath::Auto;
  // DUVO_FOCUS_PAUSE: the window (the page) pauses the game while the player is away from it.
  bool FocusPause = true;
  ComputerSide Computer = ComputerSide::Nobody;
  int Strength = 3;  // DUVO_STRENGTH: how well the computer plays, 1 to 5
  // DUVO_DIR=xdg: the files in the user's data directory instead of the current one.
  bool UserDataDir = false;
  std::string Script;  // headless: the input script
  std::string DumpDir;
  std::string WavFile;
  std::string RecordFile;  // record the run into this file
  std::string ReplayFile;  // answer the game from this recording
  std::string ConfigFile;  // DUVO_CONFIG: the settings file named for this run
  // Network play: the server, and the match opened (DUVO_HOST_MATCH, its code DUVO_ROOM if
  // chosen), joined or watched.
  std::string NetAddress = "nats://127.0.0.1:4222";
  bool HostMatch = false;
  std::string Room;
  std::string JoinRoom;
  std::string WatchRoom;
  bool FairKeys = true;  // DUVO_NET_FAIR: the owner's keys wait half the round trip
  // Headless: where the virtual clock starts (DUVO_TIME), in the PC clock's own terms.
  Date StartDate;
  TimeOfDay StartTime{12, 0, 0, 0};
};

struct SettingsResult {
  Settings Values;
  std::string Error;  // one line naming the setting and its accepted values; empty when all is well
};

// The settings file as the player wrote it: where it is, for the error lines, and its text. A line
// is NAME=value, the value the rest of the line as it stands (no spaces are taken off, no quotes
// read), or blank, or a comment starting with #.
struct SettingsFile {
  std::string Path;
  std::string Text;
};

// lookup returns the value of an environment variable or nullptr. With a file, the environment
// overrides it setting by setting; every line of the file is checked, whether the environment
// overrides it or not, and the first bad one is reported before any variable ("PATH:LINE: ...").
SettingsResult ReadSettings(const std::function<const char*(const char*)>& lookup,
                            const SettingsFile* file = nullptr);
