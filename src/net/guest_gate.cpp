/*
 * Each message is parsed, matched against the seat and its sequence number, and then cut to the
 * key rate. A message refused on the way changes nothing but its counter, so it neither keeps the
 * seat nor uses up allowance.
 */
#include "net/guest_gate.h"

#include <algorithm>

#include "pc/keyboard/pc_keys.h"

namespace {

// Where each stroke of keys starts: a character, or character 0 and the scan code after it.
std::vector<size_t> StrokeStarts(const std::vector<uint8_t>& keys) {
  std::vector<size_t> starts;
  // An extended key as the last byte, without its scan code, still counts as one stroke: the step
  // of two ends the loop.
  for (size_t at = 0; at < keys.size(); at += keys[at] == ExtendedKey ? 2 : 1) starts.push_back(at);
  return starts;
}

void AddCount(std::string& text, int64_t count, const char* what) {
  if (count == 0) return;
  text += text.empty() ? "dropped from the network: " : ", ";
  text += std::to_string(count) + " " + what;
}

}  // namespace

size_t KeyStrokes(const std::vector<uint8_t>& keys) {
  return StrokeStarts(keys).size();
}

std::optional<GuestMessage> GuestGate::Admit(std::string_view bytes, int64_t nowMs) {
  std::string why;
  std::optional<GuestMessage> message = ParseGuestMessage(bytes, why);
  if (!message) {
    ++malformed_;
    return std::nullopt;
  }
  if (message->Token == token_) {
    // The seated guest's own message again, or one overtaken by a newer: its keys were taken.
    if (message->Seq <= lastSeq_) {
      ++stale_;
      return std::nullopt;
    }
  } else if (Seated(nowMs)) {
    ++strangers_;
    return std::nullopt;
  } else {
    token_ = message->Token;
  }
  // A newly seated guest may start at any number, as the check above holds only for the token
  // already seated.
  lastSeq_ = message->Seq;
  lastHeardMs_ = nowMs;
  TakeOverRate(message->Keys, nowMs);
  return message;
}

bool GuestGate::Seated(int64_t nowMs) const {
  // The -1 before the first message means an empty seat; at exactly 3000 ms of silence the seat is
  // free again.
  return lastHeardMs_ >= 0 && nowMs - lastHeardMs_ < SeatFreedAfterMs;
}

void GuestGate::TakeOverRate(std::vector<uint8_t>& keys, int64_t nowMs) {
  if (nowMs > refilledMs_) {
    allowance_ = std::min<double>(
        KeyBurst, allowance_ + static_cast<double>(nowMs - refilledMs_) * KeysPerSecond / 1000.0);
    refilledMs_ = nowMs;
  }
  const std::vector<size_t> starts = StrokeStarts(keys);
  // Only whole strokes are spent and the fraction stays: with 1.5 left, 100 ms add 3, so of five
  // strokes four pass, one is counted and 0.5 remains.
  const size_t kept = std::min(starts.size(), static_cast<size_t>(allowance_));
  allowance_ -= static_cast<double>(kept);
  if (kept == starts.size()) return;
  overRate_ += static_cast<int64_t>(starts.size() - kept);
  // Cuts at the start of the first refused stroke, so an extended key is never split.
  keys.resize(starts[kept]);
}

std::string GuestGate::DroppedText() const {
  std::string text;
  AddCount(text, malformed_, "malformed");
  AddCount(text, strangers_, "from another guest");
  AddCount(text, stale_, "out of order");
  AddCount(text, overRate_, overRate_ == 1 ? "key too fast" : "keys too fast");
  return text;
}
