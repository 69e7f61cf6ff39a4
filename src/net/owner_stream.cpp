#include "net/owner_stream.h"

#include <algorithm>
#include <utility>

#include "net/match_wire.h"

namespace {

// Room for the envelope line in a message of the largest size.
constexpr size_t MostTextBytes = MaxStreamMessageBytes - 256;

class OwnerStream : public RecordingSink {
 public:
  explicit OwnerStream(std::shared_ptr<OwnerSession> session) : session_(std::move(session)) {}

  void Write(const std::string& text) override { session_->Write(text); }
  void Flush() override { session_->Publish(); }
  bool Close(std::string& error) override {
    (void)error;
    // The link carries on by itself while the server is away; what it could not deliver is the
    // followers' loss, not a failure of the owner's run. The program ends next: the last batch
    // is on its way before it does.
    session_->Publish();
    session_->Link().Flush();
    return true;
  }
  std::chrono::milliseconds FlushEvery() const override { return std::chrono::milliseconds(100); }
  bool FlushAfterKey() const override { return true; }

 private:
  std::shared_ptr<OwnerSession> session_;
};

}  // namespace

OwnerSession::OwnerSession(std::shared_ptr<MatchLink> link, std::function<int64_t()> nowMs)
    : link_(std::move(link)), nowMs_(std::move(nowMs)) {}

// A batch beyond one message's bound goes in several; the followers join the text again.
void OwnerSession::Publish() {
  StreamMessage message;
  message.OwnerMs = nowMs_();
  message.GuestSeq = guestSeq_;
  size_t at = 0;
  do {
    const size_t n = std::min(MostTextBytes, pending_.size() - at);
    message.Text.assign(pending_, at, n);
    link_->PublishToStream(StreamMessageText(message));
    at += n;
  } while (at < pending_.size());
  pending_.clear();
  published_ = true;
  publishedMs_ = message.OwnerMs;
}

void OwnerSession::BeatIfQuiet() {
  if (!published_ || nowMs_() - publishedMs_ >= BeatEveryMs) Publish();
}

std::unique_ptr<RecordingSink> NewOwnerStream(std::shared_ptr<OwnerSession> session) {
  return std::make_unique<OwnerStream>(std::move(session));
}
