// The owner's stream: the recorder's text leaves for the room in batches, each behind the owner's
// clock and the last guest message whose keys it took, and a quiet owner still says every second
// that it is there. The recorder's sink and the owner's keyboard share one session for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/match_link.h"
#include "replay/recording_sink.h"

class OwnerSession {
 public:
  // Followers take a stream silent for much longer than this for one whose owner has gone.
  static constexpr int64_t BeatEveryMs = 1000;

  OwnerSession(std::shared_ptr<MatchLink> link, std::function<int64_t()> nowMs);

  MatchLink& Link() { return *link_; }
  int64_t NowMs() const { return nowMs_(); }
  // The keys of the guest's message seq have been taken.
  void GuestTaken(int64_t seq) { guestSeq_ = seq; }

  void Write(const std::string& text) { pending_ += text; }
  // What was written goes out now, or an empty message when nothing was.
  void Publish();
  // Publish, when nothing went out for BeatEveryMs (or nothing ever did: the header waits for the
  // first look).
  void BeatIfQuiet();

 private:
  std::shared_ptr<MatchLink> link_;
  std::function<int64_t()> nowMs_;
  int64_t guestSeq_ = 0;
  std::string pending_;
  bool published_ = false;
  int64_t publishedMs_ = 0;
};

// The recorder's sink onto session's stream: a key's effect goes at once, the rest at least ten
// times a second.
std::unique_ptr<RecordingSink> NewOwnerStream(std::shared_ptr<OwnerSession> session);
