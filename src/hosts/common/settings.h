// The settings of a run: environment variables, so that the command line stays the game's own.
// settings_table.h lists them; ReadSettings reads them through that table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "pc/clock/clock.h"

// The machine the game runs on (DUVO_BACKEND).
enum class HostKind { Sdl, Headless };
enum class RenderPath { Auto, Software, Accelerated };

struct Settings {
  HostKind host = HostKind::Sdl;
  int scale = 0;  // window size as a multiple of 640 x 480; 0 chooses from the display
  bool fullscreen = false;
  int volume = 50;
  bool vga = true;
  bool fineClock = false;
  std::optional<uint32_t> seed;
  RenderPath render = RenderPath::Auto;
  // DUVO_DIR=xdg: the files in the user's data directory instead of the current one.
  bool userDataDir = false;
  std::string script;  // headless: the input script
  std::string dumpDir;
  std::string wavFile;
  std::string recordFile;  // record the run into this file
  std::string replayFile;  // answer the game from this recording
  // Headless: where the virtual clock starts (DUVO_TIME), in the PC clock's own terms.
  Date startDate;
  TimeOfDay startTime{12, 0, 0, 0};
};

struct SettingsResult {
  Settings settings;
  std::string error;  // one line naming the setting and its accepted values; empty when all is well
};

// lookup returns the value of an environment variable or nullptr.
SettingsResult ReadSettings(const std::function<const char*(const char*)>& lookup);
