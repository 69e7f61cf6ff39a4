// The computer put at the keyboard of a run, the same way by both entry points (the desktop's and
// the page's): which players it takes, how well it plays them, and the seed of its minds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "pc/host.h"

// Whom the computer plays, as the run's settings chose it.
struct ComputerChoice {
  bool Player1 = false;
  bool Player2 = false;
  int Strength = 0;  // for every player it plays
};

// host as it is when the computer plays nobody; otherwise host wrapped in the computer at the
// keyboard. A seeded run is the same match every time; without a seed it plays differently each
// time too.
std::unique_ptr<Host> WithComputer(std::unique_ptr<Host> host, const ComputerChoice& choice,
                                   const std::optional<uint32_t>& seed);
