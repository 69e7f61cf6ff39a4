// The title's status while a replay runs: where it stands and the keys that control it.
#pragma once

#include <string>

#include "hosts/sdl/title_texts.h"

// pace: how fast the replay runs ("2x"), left out while it is paused.
inline std::string ReplayStatus(bool paused, const std::string& pace) {
  return std::string(ReplayName) + " " + (paused ? ReplayPaused : pace) + " " +
         (paused ? ReplayPausedKeys : ReplayRunningKeys);
}
