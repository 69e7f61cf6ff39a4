// A guest's input on its way to the owner: the keys it typed and its Shift keys, sent at once,
// and once a second besides so that the owner knows it is there; and the round trip the guest
// sees, from the owner's word of which message's keys it had taken.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/match_link.h"
#include "net/match_wire.h"
#include "replay/replay_stage.h"

class GuestSender : public FollowerInput {
 public:
  static constexpr int64_t BeatEveryMs = 1000;

  GuestSender(std::shared_ptr<MatchLink> link, std::function<int64_t()> nowMs);

  void Key(uint8_t byte) override { keys_.push_back(byte); }
  void Shifts(bool bothHeld) override { shifts_ = bothHeld; }

  // A stream message of the owner's was read: its stamp is echoed, and the keys it says it took
  // give the round trip.
  void Heard(const StreamMessage& message);
  // Sends what is waiting, or a beat when a second has gone by without a message.
  void Send();
  std::optional<int64_t> RoundTripMs() const { return roundTripMs_; }
  // The run ends: what waits is sent and reaches the server first.
  void Finish() {
    Send();
    link_->Flush();
  }

 private:
  void SendOne(std::vector<uint8_t> keys, int64_t nowMs);

  std::shared_ptr<MatchLink> link_;
  std::function<int64_t()> nowMs_;
  std::string token_;
  int64_t seq_ = 0;
  std::vector<uint8_t> keys_;
  bool shifts_ = false;
  bool shiftsSent_ = false;
  int64_t sentMs_ = -1;
  int64_t echoOwnerMs_ = 0;
  int64_t echoReadMs_ = -1;
  // The messages with keys that the owner has not said it took yet: their number and when sent.
  std::deque<std::pair<int64_t, int64_t>> unanswered_;
  std::optional<int64_t> roundTripMs_;
};
