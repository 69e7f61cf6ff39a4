// The real program's window on SDL's dummy video driver (one display of 1024 x 768): a DUVO_SCALE
// larger than the display is cut down, with one line on standard error, and the game goes on.
#include <gtest/gtest.h>

#include <string>

#include "e2e/run_duvo.h"

namespace {

// The window never gets a key: the run ends when its time is up.
DuvoRun RunWindow(const std::string& scale) {
  return RunDuvo("", "",
                 {{"DUVO_BACKEND", "sdl"},
                  {"SDL_VIDEODRIVER", "dummy"},
                  {"SDL_AUDIODRIVER", "dummy"},
                  {"DUVO_RENDER", "software"},
                  {"DUVO_SCALE", scale}},
                 "timeout -s INT 2 ");
}

TEST(WindowSize, AScaleLargerThanTheDisplayIsCutDownWithOneLine) {
  const DuvoRun run = RunWindow("3");
  EXPECT_EQ(run.Err,
            "duvo: DUVO_SCALE=3 (1920x1440) is larger than the desktop (1024x768 usable); the "
            "window opens at 868x651\n");
}

TEST(WindowSize, AScaleThatFitsSaysNothing) {
  const DuvoRun run = RunWindow("1");
  EXPECT_EQ(run.Err, "");
}

}  // namespace
