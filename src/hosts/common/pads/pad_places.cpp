/*
 * Seats pads in a fixed array of places and queues the rest as spares. Connect and Claim both seat
 * through Seat, which records the pad and its identity; Disconnect frees the place but leaves the
 * identity there, and Seat looks for it when a pad returns.
 */
#include "hosts/common/pads/pad_places.h"

#include <algorithm>

std::optional<int> PadPlaces::Connect(int64_t instance, const PadIdentity& identity) {
  if (PlayerOf(instance)) return PlayerOf(instance);
  const std::optional<int> player = Seat(instance, identity);
  // The search keeps a waiting pad that is announced again from being listed twice.
  if (!player && std::none_of(spares_.begin(), spares_.end(),
                              [&](const Spare& spare) { return spare.Pad == instance; }))
    spares_.push_back({instance, identity});
  return player;
}

std::optional<int> PadPlaces::Disconnect(int64_t instance) {
  std::erase_if(spares_, [&](const Spare& spare) { return spare.Pad == instance; });
  const std::optional<int> player = PlayerOf(instance);
  // Only the pad is cleared. Owner stays, so that Seat can recognise the pad when it comes back
  // under a new instance number.
  if (player) places_[static_cast<size_t>(*player - 1)].Pad.reset();
  return player;
}

std::optional<int> PadPlaces::Claim(int64_t instance) {
  const auto spare = std::find_if(spares_.begin(), spares_.end(),
                                  [&](const Spare& s) { return s.Pad == instance; });
  // A pad that is not waiting gets the answer it already has: its player, or none if it is
  // unknown.
  if (spare == spares_.end()) return PlayerOf(instance);
  const std::optional<int> player = Seat(instance, spare->Identity);
  // Erased only after Seat has copied the identity, which it reads through this iterator; with no
  // place free the pad keeps its turn in the list.
  if (player) spares_.erase(spare);
  return player;
}

std::optional<int> PadPlaces::PlayerOf(int64_t instance) const {
  for (size_t i = 0; i < places_.size(); ++i)
    if (places_[i].Pad == instance) return static_cast<int>(i) + 1;
  return std::nullopt;
}

std::optional<int64_t> PadPlaces::PadOf(int player) const {
  if (player < 1 || player > PlayerCount) return std::nullopt;
  return places_[static_cast<size_t>(player - 1)].Pad;
}

std::vector<int64_t> PadPlaces::Spares() const {
  std::vector<int64_t> pads;
  for (const Spare& spare : spares_) pads.push_back(spare.Pad);
  return pads;
}

// The free place that this pad had last, else the first free place.
std::optional<int> PadPlaces::Seat(int64_t instance, const PadIdentity& identity) {
  // Two passes, so that an own place further on wins over an earlier free one: with both places
  // free, the last owner of place 2 gets index 1 and returns as player 2.
  std::optional<size_t> chosen;
  for (size_t i = 0; i < places_.size() && !chosen; ++i)
    if (!places_[i].Pad && places_[i].Owner == identity) chosen = i;
  for (size_t i = 0; i < places_.size() && !chosen; ++i)
    if (!places_[i].Pad) chosen = i;
  if (!chosen) return std::nullopt;
  places_[*chosen] = {instance, identity};
  return static_cast<int>(*chosen) + 1;
}
