#include "net/guest_sender.h"

#include <algorithm>

GuestSender::GuestSender(std::shared_ptr<MatchLink> link, std::function<int64_t()> nowMs)
    : link_(std::move(link)), nowMs_(std::move(nowMs)), token_(NewGuestToken()) {}

void GuestSender::Heard(const StreamMessage& message) {
  const int64_t now = nowMs_();
  echoOwnerMs_ = message.OwnerMs;
  echoReadMs_ = now;
  while (!unanswered_.empty() && unanswered_.front().first <= message.GuestSeq) {
    roundTripMs_ = now - unanswered_.front().second;
    unanswered_.pop_front();
  }
}

void GuestSender::Send() {
  const int64_t now = nowMs_();
  if (keys_.empty() && shifts_ == shiftsSent_ && sentMs_ >= 0 && now - sentMs_ < BeatEveryMs)
    return;
  std::vector<uint8_t> keys;
  keys.swap(keys_);
  // A burst longer than one message holds (a pasted name) goes in several, never between the two
  // bytes of an extended key.
  size_t at = 0;
  do {
    size_t end = at;
    while (end < keys.size()) {
      const size_t stroke = keys[end] == 0 && end + 1 < keys.size() ? 2 : 1;
      if (end + stroke - at > MaxGuestKeys) break;
      end += stroke;
    }
    SendOne(std::vector<uint8_t>(keys.begin() + static_cast<std::ptrdiff_t>(at),
                                 keys.begin() + static_cast<std::ptrdiff_t>(end)),
            now);
    at = end;
  } while (at < keys.size());
}

void GuestSender::SendOne(std::vector<uint8_t> keys, int64_t nowMs) {
  GuestMessage m;
  m.Token = token_;
  m.Seq = ++seq_;
  m.EchoOwnerMs = echoOwnerMs_;
  m.HeldMs = echoReadMs_ < 0 ? 0 : nowMs - echoReadMs_;
  m.BothShifts = shifts_;
  const bool hasKeys = !keys.empty();
  m.Keys = std::move(keys);
  link_->PublishKeys(GuestMessageText(m));
  shiftsSent_ = shifts_;
  sentMs_ = nowMs;
  // Only keys say when the owner took them; a beat is taken at once, whatever the game does.
  if (hasKeys) unanswered_.emplace_back(m.Seq, nowMs);
  if (unanswered_.size() > 64) unanswered_.pop_front();
}
