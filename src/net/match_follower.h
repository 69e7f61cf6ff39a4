// A guest's or a watcher's side of a match: a replay of the owner's stream as it comes, shown and
// sounded by the follower's own host. A guest's keys and Shift keys go to the owner; the new
// places of the owner's table join the guest's own under its lock. A stream that holds, the
// follower waits for (the title says so) up to LongestSilenceMs; one that is damaged or departs
// ends the run as a damaged recording does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/match_link.h"
#include "pc/host.h"
#include "replay/run_start.h"

inline constexpr int64_t LongestSilenceMs = 30000;

// start takes the recorded run's seed, screen and arguments. nullptr with error (one line) when
// the room's stream does not begin as a recording of this build does.
std::unique_ptr<Host> FollowMatch(std::unique_ptr<Host> host, std::shared_ptr<MatchLink> link,
                                  MatchRole role, const std::string& room, RunStart& start,
                                  std::function<int64_t()> nowMs, std::string& error);
