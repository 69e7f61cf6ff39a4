// The owner's door for guest messages. The first guest to speak takes the seat; another token's
// messages are dropped until the seated guest has been silent for SeatFreedAfterMs (a guest whose
// program was killed and started again comes back under a new token). Keys come at most at a
// person's pace; everything refused is counted, by kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/match_wire.h"

// How many strokes keys hold: a character is one, and so is character 0 with the scan code after
// it. The rate counts strokes, not bytes, so that an arrow costs what a letter costs.
size_t KeyStrokes(const std::vector<uint8_t>& keys);

class GuestGate {
 public:
  static constexpr int64_t SeatFreedAfterMs = 3000;
  // A burst of this many keys, refilled at KeysPerSecond: faster than anyone types or plays.
  static constexpr int KeyBurst = 40;
  static constexpr int KeysPerSecond = 30;

  // The message if it is the seated guest's, or seats its sender; none when it is dropped. The
  // keys beyond the rate are taken off and counted.
  std::optional<GuestMessage> Admit(std::string_view bytes, int64_t nowMs);

  bool Seated(int64_t nowMs) const;  // a guest has spoken within SeatFreedAfterMs
  int64_t Malformed() const { return malformed_; }
  int64_t Strangers() const { return strangers_; }  // another token's while one is seated
  int64_t Stale() const { return stale_; }          // an old or repeated sequence number
  int64_t KeysOverRate() const { return overRate_; }
  // "dropped from the network: 12 malformed, 3 from another guest, ..." for standard error, only
  // the kinds that happened; empty when nothing was dropped.
  std::string DroppedText() const;

 private:
  // Takes off the strokes beyond what the bucket holds at nowMs.
  void TakeOverRate(std::vector<uint8_t>& keys, int64_t nowMs);

  std::string token_;
  int64_t lastSeq_ = 0;
  int64_t lastHeardMs_ = -1;
  double allowance_ = KeyBurst;
  int64_t refilledMs_ = 0;
  int64_t malformed_ = 0;
  int64_t strangers_ = 0;
  int64_t stale_ = 0;
  int64_t overRate_ = 0;
};
