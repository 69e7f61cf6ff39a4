/*
 * Turns the owner's stream messages into recording entries for the replay. Pump takes what the
 * link holds, feeds its text to the parser and lets the guest's sender hear and send; Next and
 * ReadHeader ask the parser first and pump only when it needs more text. ReadHeader is meant to
 * run first, while there is no stage; after SetStage the waits go through the stage instead of the
 * link.
 */
#include "net/live_entries.h"

#include "net/match_follower.h"
#include "net/match_wire.h"
#include "net/room_code.h"

namespace {

// The owner says it is there every second: a stream silent for longer is held up, on the way or
// at the owner, and the title says so.
constexpr int64_t HeldUpAfterMs = 2500;
constexpr int64_t WaitStepNs = 100'000'000;

}  // namespace

// Silence is counted from construction. heardMs_ is set by calling nowMs_, so nowMs_ must stay
// declared before it in the class.
LiveEntries::LiveEntries(std::shared_ptr<MatchLink> link, MatchState state, GuestSender* sender,
                         std::function<int64_t()> nowMs,
                         std::function<void(const MatchState&)> status)
    : link_(std::move(link)),
      state_(std::move(state)),
      sender_(sender),
      nowMs_(std::move(nowMs)),
      status_(std::move(status)),
      heardMs_(nowMs_()) {}

bool LiveEntries::Pump() {
  bool heard = false;
  for (const std::string& bytes : link_->Take()) {
    std::string why;
    const std::optional<StreamMessage> m = ParseStreamMessage(bytes, why);
    if (!m) {
      if (stopped_.empty()) stopped_ = "the match's stream is damaged: " + why;
      continue;
    }
    heard = true;
    if (sender_) sender_->Heard(*m);
    if (!m->Text.empty()) parser_.Feed(m->Text);
  }
  const int64_t now = nowMs_();
  if (heard) heardMs_ = now;
  state_.Connected = link_->Connected();
  // Judged by the messages that parsed, not by the connection: after 2499 ms of silence the peer
  // is still there, after 2500 ms it is not.
  state_.PeerThere = now - heardMs_ < HeldUpAfterMs;
  if (sender_) {
    sender_->Send();
    if (sender_->RoundTripMs()) state_.RoundTripMs = *sender_->RoundTripMs();
  }
  Show();
  return heard;
}

void LiveEntries::Show() {
  if (!status_) return;
  const std::string text = MatchStatusText(state_);
  // Pump runs again with every wait, so the callback is spared unless the words differ, as when
  // the round trip goes from 23 to 24 ms.
  if (text == shown_) return;
  shown_ = text;
  status_(state_);
}

void LiveEntries::Wait(int64_t ns) {
  if (stage_ != nullptr) return stage_->WaitForMore(ns);
  link_->WaitForMessage(ns);
}

// The parser's next step, fed from the stream as it needs; Over with stopped_ set where the
// stream is damaged or has gone silent for too long.
RecordingParser::Step LiveEntries::Step() {
  for (;;) {
    const RecordingParser::Step step = parser_.Next(entry_);
    if (step != RecordingParser::Step::More) {
      if (step == RecordingParser::Step::Over && stopped_.empty() && !parser_.Ended())
        stopped_ = "the match's stream is damaged: " + parser_.Error();
      return step;
    }
    // Looked at only once the parser has run out of text, so entries that arrived before the stop
    // are still handed out.
    if (!stopped_.empty()) return RecordingParser::Step::Over;
    if (Pump()) continue;
    if (nowMs_() - heardMs_ > LongestSilenceMs) {
      stopped_ = "nothing came from the match for " + std::to_string(LongestSilenceMs / 1000) +
                 " s (the owner or the server has gone); it was followed up to there";
      return RecordingParser::Step::Over;
    }
    Wait(WaitStepNs);
  }
}

bool LiveEntries::ReadHeader(int64_t waitMs, std::string& error) {
  const int64_t until = nowMs_() + waitMs;
  for (;;) {
    const RecordingParser::Step step = parser_.Next(entry_);
    if (step == RecordingParser::Step::Begin) return true;
    if (step == RecordingParser::Step::Over || !stopped_.empty()) {
      error = stopped_.empty() ? "the match's stream is damaged: " + parser_.Error() : stopped_;
      return false;
    }
    if (step == RecordingParser::Step::Entry) {
      error = "the match's stream has no header";
      return false;
    }
    if (Pump()) continue;
    // The deadline counts only when nothing came, so a header arriving in pieces may take longer
    // than waitMs.
    if (nowMs_() > until) {
      error = "the match in room " + ShownRoomCode(state_.Room) + " sent nothing in " +
              std::to_string(waitMs / 1000) + " s";
      return false;
    }
    Wait(WaitStepNs);
  }
}

const RecordedEntry* LiveEntries::Next() {
  // The match is over with its end: nothing more is waited for.
  if (ended_) return nullptr;
  for (;;) {
    const RecordingParser::Step step = Step();
    if (step == RecordingParser::Step::Over) return nullptr;
    if (step != RecordingParser::Step::Entry) continue;
    // A read that found no table leaves an empty one, against which every place of the owner's
    // next save is new.
    if (entry_.Type == RecordedEntry::Kind::Read)
      ownerTable_ = entry_.Read.State == HighScoreFileState::Read ? entry_.Read.Bytes : "";
    ended_ = entry_.Type == RecordedEntry::Kind::End;
    // The next call fills the same entry_ again, so the pointer is good only until then.
    return &entry_;
  }
}
