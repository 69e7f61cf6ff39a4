// The round trip between the owner and its guest, from the echoes in the guest's messages, and the
// delay the owner's own keys get so that both players wait as long for their keys to act.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class RoundTrip {
 public:
  // A guest echoed the stream message the owner sent at echoOwnerMs, heldMs after reading it;
  // the owner got the echo at nowMs. An echo of 0 (the guest has read nothing yet) is no sample.
  void Echoed(int64_t echoOwnerMs, int64_t heldMs, int64_t nowMs);
  // The round trip, the median of the last few; none before the first.
  std::optional<int64_t> Ms() const;
  // Half the round trip, capped: a guest far away must not make the owner's keys feel broken.
  int64_t FairDelayMs() const;
  static constexpr int64_t LongestFairDelayMs = 150;
  // "23 ms", "–" before the first.
  std::string Text() const;

 private:
  static constexpr int Kept = 9;
  int64_t samples_[Kept] = {};
  int count_ = 0;
  int next_ = 0;
};
