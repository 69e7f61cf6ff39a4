#include "net/round_trip.h"

#include <algorithm>
#include <vector>

void RoundTrip::Echoed(int64_t echoOwnerMs, int64_t heldMs, int64_t nowMs) {
  // A guest that has read nothing yet echoes 0: that says nothing of the way there and back.
  if (echoOwnerMs <= 0) return;
  samples_[next_] = std::max<int64_t>(0, nowMs - echoOwnerMs - heldMs);
  next_ = (next_ + 1) % Kept;
  count_ = std::min(count_ + 1, Kept);
}

std::optional<int64_t> RoundTrip::Ms() const {
  if (count_ == 0) return std::nullopt;
  // The median, so that one message held up on the way does not jerk the owner's delay about; of
  // an even count the lower one.
  std::vector<int64_t> sorted(samples_, samples_ + count_);
  std::sort(sorted.begin(), sorted.end());
  return sorted[static_cast<size_t>(count_ - 1) / 2];
}

int64_t RoundTrip::FairDelayMs() const {
  const std::optional<int64_t> ms = Ms();
  return ms ? std::min(*ms / 2, LongestFairDelayMs) : 0;
}

std::string RoundTrip::Text() const {
  const std::optional<int64_t> ms = Ms();
  return ms ? std::to_string(*ms) + " ms" : "\xE2\x80\x93";
}
