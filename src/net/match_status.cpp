/*
 * Words the match's status by role; a lost connection comes first and hides the rest.
 */
#include "net/match_status.h"

#include "net/room_code.h"

std::string MatchStatusText(const MatchState& state) {
  std::string text = "Raum " + ShownRoomCode(state.Room) + " \xC2\xB7 ";
  if (!state.Connected) return text + "Verbindung unterbrochen";
  // Empty while nothing is measured: a guest then reads "Gast", and with a trip of 23 only "23
  // ms".
  const std::string trip = state.RoundTripMs ? std::to_string(*state.RoundTripMs) + " ms" : "";
  switch (state.Role) {
    case MatchRole::Owner:
      if (!state.PeerThere) return text + "wartet auf den Gast";
      return text + "Gast" + (trip.empty() ? "" : " " + trip);
    case MatchRole::Guest:
      if (!state.PeerThere) return text + "wartet auf das Spiel";
      return text + (trip.empty() ? "Gast" : trip);
    case MatchRole::Watcher:
      break;
  }
  return text + (state.PeerThere ? "Zuschauer" : "wartet auf das Spiel");
}
