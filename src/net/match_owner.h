// The owner's side of a match. Its keyboard takes the guest's keys as a second keyboard would,
// each side's only where they act (key_sides.h), with its own keys held back by half the round
// trip so that both players wait as long; and the recorder's text goes onto the room's stream,
// at once after a key and now and then otherwise, with a word every second that the owner is
// still there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/match_link.h"
#include "pc/host.h"
#include "replay/recording_sink.h"

struct OwnedMatch {
  std::unique_ptr<Host> Keyboard;         // host, the guest's keys joined to its keyboard
  std::unique_ptr<RecordingSink> Stream;  // for the recorder above Keyboard
};

// nowMs: a steady clock in milliseconds. room: the canonical code, for the statuses.
OwnedMatch OwnMatch(std::unique_ptr<Host> host, std::shared_ptr<MatchLink> link,
                    const std::string& room, bool fairKeys, std::function<int64_t()> nowMs);
