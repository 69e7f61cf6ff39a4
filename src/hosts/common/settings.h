// The settings of a run: environment variables, so that the command line stays the game's own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

enum class Backend { Sdl, Headless };
enum class RenderPath { Auto, Software, Accelerated };

struct StartTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 12;
  int minute = 0;
  int second = 0;
};

struct Settings {
  Backend backend = Backend::Sdl;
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
  StartTime startTime;
};

struct SettingsResult {
  Settings settings;
  std::string error;  // one line naming the setting and its accepted values; empty when all is well
};

// lookup returns the value of an environment variable or nullptr.
SettingsResult ReadSettings(const std::function<const char*(const char*)>& lookup);
