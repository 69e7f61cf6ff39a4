#include "net/match_follower.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "net/guest_table.h"
#include "net/live_entries.h"
#include "net/room_code.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/passing_host.h"
#include "replay/build_identity.h"
#include "replay/replayer.h"
#include "scores/high_score_file.h"

namespace {

// The owner's stream begins with the header at once: a room whose stream stays empty this long
// has no match going on.
constexpr int64_t HeaderWaitMs = 10000;

// The follower's part in the replay: its host's stage, told that it follows a match, with the
// guest's input sent after every call, and the owner's saves joined to the guest's own table.
class FollowStage : public ReplayStage {
 public:
  FollowStage(ReplayStage& stage, Host& host, LiveEntries& entries, GuestSender* sender)
      : stage_(stage), host_(host), entries_(entries), sender_(sender) {}

  int64_t RunMs() override { return stage_.RunMs(); }
  int TickMs() const override { return stage_.TickMs(); }
  int64_t QuietDriftMs() const override { return stage_.QuietDriftMs(); }
  void BeginReplay() override { stage_.BeginFollowing(sender_); }
  void WaitForMore(int64_t ns) override { stage_.WaitForMore(ns); }
  void Reached(Call call, bool keyFound, int64_t runMs) override {
    stage_.Reached(call, keyFound, runMs);
    if (sender_) sender_->Send();
  }
  void ReplaySaved(const std::string& path, const std::string& bytes) override {
    stage_.ReplaySaved(path, bytes);
    if (sender_) JoinTable(bytes);
    entries_.OwnerTableSaved(bytes);
  }
  void ReplayOver(int64_t runMs) override { stage_.ReplayOver(runMs); }

 private:
  void JoinTable(const std::string& bytes);

  ReplayStage& stage_;
  Host& host_;
  LiveEntries& entries_;
  GuestSender* sender_;
};

// Under the guest's own lock, as any save of the table: another program sharing the guest's folder
// keeps its places too. A table that cannot be read whole is not touched.
void FollowStage::JoinTable(const std::string& bytes) {
  const std::vector<HighScoreEntry> places = NewPlaces(entries_.OwnerTableRead(), bytes);
  if (places.empty()) return;
  const std::string path = host_.ResolveHighScoreFile(HighScoreFileName);
  const std::unique_ptr<HighScoreFileLock> lock = host_.LockHighScoreFile(path);
  std::string fault;
  if (!lock->Held()) fault = "its lock could not be taken";
  const HighScoreFileRead now = fault.empty() ? host_.ReadHighScoreFile(path) : HighScoreFileRead{};
  const bool readable =
      now.State == HighScoreFileState::Missing ||
      (now.State == HighScoreFileState::Read && !now.Cut && IsWholeTable(now.Bytes));
  if (fault.empty() && !readable) fault = "it is not a whole table; it was left as it is";
  if (fault.empty()) {
    const std::string merged =
        WithPlaces(now.State == HighScoreFileState::Read ? now.Bytes : "", places);
    const std::optional<uint32_t> mode =
        now.State == HighScoreFileState::Read ? now.Mode : std::optional<uint32_t>{};
    if (const std::optional<SaveFailure> failure =
            host_.ReplaceHighScoreFile({path, merged, mode, false, ""}))
      fault = std::string("it could not be replaced: ") + std::strerror(failure->Error);
    else
      host_.FilesChanged();
  }
  lock->Release();
  if (!fault.empty())
    std::fprintf(stderr, "duvo: the match's new places did not join %s: %s\n", path.c_str(),
                 fault.c_str());
}

// The replay of the stream, with what it needs kept as long as it lives.
class Follower : public PassingHost {
 public:
  Follower(std::unique_ptr<Host> replayer, Host& shown, std::unique_ptr<GuestSender> sender,
           std::unique_ptr<FollowStage> stage)
      : PassingHost(std::move(replayer)),
        shown_(shown),
        sender_(std::move(sender)),
        stage_(std::move(stage)) {}

  // The guest plays player 2: its first pad presses player 2's keys, as the owner's first pad
  // presses player 1's. A watcher's pads press nothing.
  void SetPadTargets(const PadTargets& targets) override {
    PadTargets own = targets;
    if (sender_) {
      std::swap(own.Players[0], own.Players[1]);
    } else {
      own.Context = PadContext::None;
    }
    shown_.SetPadTargets(own);
  }

  void Shutdown() override {
    if (sender_) sender_->Finish();
    PassingHost::Shutdown();
  }

 private:
  Host& shown_;
  std::unique_ptr<GuestSender> sender_;
  std::unique_ptr<FollowStage> stage_;
};

}  // namespace

std::unique_ptr<Host> FollowMatch(std::unique_ptr<Host> host, std::shared_ptr<MatchLink> link,
                                  MatchRole role, const std::string& room, RunStart& start,
                                  std::function<int64_t()> nowMs, std::string& error) {
  const std::string where = "room " + ShownRoomCode(room);
  ReplayStage* stage = host->Stage();
  if (stage == nullptr) {
    error = "duvo: this host cannot follow a match";
    return nullptr;
  }
  Host& shown = *host;
  shown.AlsoWakeOn(link->WakeFd());
  auto sender = role == MatchRole::Guest ? std::make_unique<GuestSender>(link, nowMs) : nullptr;
  MatchState state{role, room, true, false, std::nullopt};
  auto entries = std::make_unique<LiveEntries>(
      link, state, sender.get(), nowMs,
      [&shown](const MatchState& s) { shown.ShowMatchStatus(MatchStatusText(s)); });
  if (!entries->ReadHeader(HeaderWaitMs, error)) {
    error = "duvo: " + where + ": " + error;
    return nullptr;
  }
  const RecordingHeader header = entries->Header();
  if (header.Build != BuildName()) {
    error = "duvo: " + where + ": the match's owner runs " + header.Build + " (commit " +
            header.Commit + "), this is " + BuildName() + " (commit " + BuildCommit() +
            "): only the same version can follow it";
    return nullptr;
  }
  start = {header.Seed, header.Vga, header.Arguments};
  entries->SetStage(stage);
  LiveEntries& live = *entries;
  auto follow = std::make_unique<FollowStage>(*stage, shown, live, sender.get());
  std::unique_ptr<Host> replayer =
      MakeReplayer(std::move(host), *follow, header, std::move(entries), where);
  return std::make_unique<Follower>(std::move(replayer), shown, std::move(sender),
                                    std::move(follow));
}
