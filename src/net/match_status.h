// The words the window's title (and the page) shows for a match: the room, the round trip, a
// connection that was lost.
#pragma once

#include <optional>
#include <string>

#include "net/match_link.h"

struct MatchState {
  MatchRole Role = MatchRole::Owner;
  std::string Room;  // canonical
  bool Connected = true;
  bool PeerThere = false;  // the owner: a guest is seated; a follower: the stream flows
  std::optional<long long> RoundTripMs;
};

// "Raum 7K2QX-M9P3T · Gast 23 ms", "Raum 7K2QX-M9P3T · wartet auf den Gast",
// "Raum 7K2QX-M9P3T · Verbindung unterbrochen", "Raum 7K2QX-M9P3T · Zuschauer".
std::string MatchStatusText(const MatchState& state);
