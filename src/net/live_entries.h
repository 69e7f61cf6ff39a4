// The entries of a match's recording as they come from the owner's stream: the stream's messages
// unwrapped and read by the recording's own parser. While nothing comes the follower's host goes
// on drawing and fetching its events; a stream that is silent for LongestSilenceMs, or that is
// damaged, stops the entries with one line that says why, as a damaged recording does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/guest_sender.h"
#include "net/match_link.h"
#include "net/match_status.h"
#include "replay/entry_source.h"
#include "replay/recording_parser.h"
#include "replay/replay_stage.h"

class LiveEntries : public EntrySource {
 public:
  // sender: the guest's, nullptr for a watcher. status shows the match's state where it changes.
  LiveEntries(std::shared_ptr<MatchLink> link, MatchState state, GuestSender* sender,
              std::function<int64_t()> nowMs, std::function<void(const MatchState&)> status);

  // Waits up to waitMs for the recording's header, before the replay begins (and so without a
  // stage: it sleeps on the link); false with error (one line) when it does not come whole.
  bool ReadHeader(int64_t waitMs, std::string& error);
  const RecordingHeader& Header() const { return parser_.Header(); }
  // From now on, the waits for more go to the stage (the window is drawn, its events fetched).
  void SetStage(ReplayStage* stage) { stage_ = stage; }

  const RecordedEntry* Next() override;
  std::string Stopped() const override { return stopped_; }

  // The owner's table as its game last read it: the new places of its next save are told apart
  // from it.
  const std::string& OwnerTableRead() const { return ownerTable_; }
  void OwnerTableSaved(const std::string& bytes) { ownerTable_ = bytes; }
  // Takes what has come and keeps the state shown up to date; true when something came.
  bool Pump();

 private:
  RecordingParser::Step Step();
  void Wait(int64_t ns);
  void Show();

  std::shared_ptr<MatchLink> link_;
  MatchState state_;
  GuestSender* sender_;
  std::function<int64_t()> nowMs_;
  std::function<void(const MatchState&)> status_;
  ReplayStage* stage_ = nullptr;
  RecordingParser parser_;
  RecordedEntry entry_;
  std::string stopped_;
  bool ended_ = false;
  std::string ownerTable_;
  int64_t heardMs_;
  std::string shown_;
};
