// A match's server as the page reaches it: NATS's WebSocket client in the page holds the
// connection (duvo_link.js, web/duvo-net.js), the link here passes the game's messages to it and
// takes what came.
#pragma once

#include <memory>
#include <string>

#include "net/match_link.h"

// address: ws://[USER:PASSWORD@]HOST:PORT; without a user the role's own, with the password of the
// page's field. Waits (the page has its turn) until the room is there; nullptr with error (one
// line, never the password) when the server cannot be reached, refuses the role, or (a follower)
// has no such room, or (the owner) the room is taken.
std::unique_ptr<MatchLink> OpenWebLink(const std::string& address, MatchRole role,
                                       const std::string& room, std::string& error);
