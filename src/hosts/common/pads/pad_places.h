// Which pad plays for which player. The first pad that comes is player 1's, the next player 2's;
// a pad pulled out keeps its place in mind, so that plugged in again it gets that place back if
// it is still free. A pad that comes while a place is free takes it (its own place first), even
// one that another pad left: a player who changes pads need not wait. A pad that finds both
// places taken waits as a spare and takes a place that has come free when its Start is pressed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/keyboard/player_slots.h"

// What tells a pad from others across unplugging: its kind (SDL's GUID, the same for two pads of
// one model) and its serial number, where the pad tells one.
struct PadIdentity {
  std::string Guid;
  std::string Serial;
  bool operator==(const PadIdentity&) const = default;
};

class PadPlaces {
 public:
  // A pad came (instance numbers are never used twice); its player, 1 or 2, or none for a spare.
  std::optional<int> Connect(int64_t instance, const PadIdentity& identity);
  // A pad went; the player whose place it leaves, if it had one.
  std::optional<int> Disconnect(int64_t instance);
  // A spare pad asks for a place that has come free; its player, or none while both are taken.
  std::optional<int> Claim(int64_t instance);

  // The player a pad plays for; none for a spare or a pad not known.
  std::optional<int> PlayerOf(int64_t instance) const;
  // The pad in a player's place.
  std::optional<int64_t> PadOf(int player) const;
  // The pads without a place, in the order they came.
  std::vector<int64_t> Spares() const;

 private:
  struct Place {
    std::optional<int64_t> Pad;
    // The pad that had the place last; it gets it back while nobody else took it.
    std::optional<PadIdentity> Owner;
  };
  struct Spare {
    int64_t Pad;
    PadIdentity Identity;
  };

  std::optional<int> Seat(int64_t instance, const PadIdentity& identity);

  std::array<Place, PlayerCount> places_{};
  std::vector<Spare> spares_;
};
