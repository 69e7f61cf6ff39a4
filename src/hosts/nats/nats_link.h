// The match's server reached through the NATS C client: the owner's stream is a JetStream stream
// that the server keeps, a follower reads it from its start with an ordered consumer, and the
// guest's keys are plain messages on the room's key subject.
#pragma once

#include <memory>
#include <string>

#include "net/match_link.h"

// address: nats://[USER:PASSWORD@]HOST:PORT. nullptr with error (one line, without the password)
// when the server cannot be reached, refuses the role, or (a follower) has no such room; the
// owner's room must be new.
std::unique_ptr<MatchLink> OpenNatsLink(const std::string& address, MatchRole role,
                                        const std::string& room, std::string& error);
