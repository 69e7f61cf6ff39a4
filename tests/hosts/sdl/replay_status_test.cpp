// The title's status while a replay runs, as the window shows it.
#include "hosts/sdl/replay_status.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReplayStatus, NamesThePaceOrThePauseAndTheKeysThatAct) {
  const struct {
    bool paused;
    std::string pace;
    std::string status;
  } cases[] = {
      {false, "1x", "Wiederholung 1x (Leertaste: Pause, +/-: Tempo, Esc: Ende)"},
      {false, "1/4x", "Wiederholung 1/4x (Leertaste: Pause, +/-: Tempo, Esc: Ende)"},
      {true, "8x", "Wiederholung angehalten (Leertaste: weiter, +/-: Tempo, Esc: Ende)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplayStatus(c.paused, c.pace), c.status) << c.paused << " " << c.pace;
}

}  // namespace
