/*
 * Turns a host into one that takes part in a network match, as owner, guest or watcher according
 * to the settings. The owner's host is wrapped in layers: OwnMatch yields a keyboard and a stream,
 * the caller's hook may wrap the keyboard, and a recorder on top writes to the stream and perhaps
 * a file as well. A guest or watcher gets what FollowMatch makes of the host and the link.
 * Settings and room codes are checked before a link is opened, and a refusal is nullptr with a
 * line in error.
 */
#include "net/start_match.h"

#include <chrono>
#include <cstdio>

#include "net/match_follower.h"
#include "net/match_owner.h"
#include "net/room_code.h"
#include "replay/recorder.h"

namespace {

// The steady clock does not jump when the machine's time is set; its zero is arbitrary, so only
// differences between two readings tell anything.
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The owner's stream and the run's own recording file, both written as the run goes.
class BothSinks : public RecordingSink {
 public:
  BothSinks(std::unique_ptr<RecordingSink> file, std::unique_ptr<RecordingSink> stream)
      : file_(std::move(file)), stream_(std::move(stream)) {}
  void Write(const std::string& text) override {
    file_->Write(text);
    stream_->Write(text);
  }
  // The stream's pace: the file does not mind a flush more often.
  void Flush() override {
    stream_->Flush();
    // Flushes come at the stream's pace, so the file is held to its own: were its FlushEvery 1000
    // ms, a call 100 ms after the last file flush would reach the stream alone.
    if (SteadyMs() - fileFlushedMs_ < file_->FlushEvery().count()) return;
    file_->Flush();
    // Read afresh, so that the time a slow flush takes does not count towards the next interval.
    fileFlushedMs_ = SteadyMs();
  }
  // Both sinks are closed even when the first fails. The file's error has precedence; the stream's
  // is passed on only when the file closed well.
  bool Close(std::string& error) override {
    std::string streamError;
    const bool fileClosed = file_->Close(error);
    const bool streamClosed = stream_->Close(streamError);
    if (fileClosed && !streamClosed) error = streamError;
    return fileClosed && streamClosed;
  }
  std::chrono::milliseconds FlushEvery() const override { return stream_->FlushEvery(); }
  bool FlushAfterKey() const override { return stream_->FlushAfterKey(); }

 private:
  std::unique_ptr<RecordingSink> file_;
  std::unique_ptr<RecordingSink> stream_;
  int64_t fileFlushedMs_ = SteadyMs();
};

// The room named by a setting, or none with error.
std::optional<std::string> RoomOf(const char* setting, const std::string& typed,
                                  std::string& error) {
  const std::optional<std::string> code = ParseRoomCode(typed);
  if (!code)
    error = std::string("duvo: ") + setting + "=" + typed +
            ": not a room code (ten letters and digits, as the match's owner shows it)";
  return code;
}

std::unique_ptr<Host> Own(std::unique_ptr<Host> host, const Settings& settings,
                          const std::string& hostName, std::unique_ptr<RecordingSink> recordFile,
                          const RunStart& start, const LinkOpener& open,
                          const AtTheKeyboard& atTheKeyboard, std::string& error) {
  std::string room = NewRoomCode();
  // A code that does not parse ends the start; it does not fall back to the random room.
  if (!settings.Room.empty()) {
    const std::optional<std::string> chosen = RoomOf("DUVO_ROOM", settings.Room, error);
    if (!chosen) return nullptr;
    room = *chosen;
  }
  // Asked for before host is given away to OwnMatch, because the recorder needs the stage later.
  ReplayStage* stage = host->Stage();
  if (stage == nullptr) {
    error = "duvo: this host cannot own a match";
    return nullptr;
  }
  std::shared_ptr<MatchLink> link = open(settings.NetAddress, MatchRole::Owner, room, error);
  if (!link) return nullptr;
  OwnedMatch owned = OwnMatch(std::move(host), link, room, settings.FairKeys, SteadyMs);
  // The hook goes beneath the recorder, so the keys it adds pass through the recorder as typed
  // ones do.
  if (atTheKeyboard) owned.Keyboard = atTheKeyboard(std::move(owned.Keyboard));
  std::unique_ptr<RecordingSink> sink = std::move(owned.Stream);
  if (recordFile) sink = std::make_unique<BothSinks>(std::move(recordFile), std::move(sink));
  const RecordingHeader header = RunHeader(hostName, *stage, start);
  // Moving sink hands over the pointer, not the object, so this reference still serves for the
  // flush after the recorder has taken ownership.
  RecordingSink& stream = *sink;
  std::unique_ptr<Host> recorder = MakeRecorder(std::move(owned.Keyboard), *stage, header,
                                                std::move(sink), "room " + ShownRoomCode(room));
  // The header is on the stream before the room is told: whoever comes now finds the match begun.
  stream.Flush();
  link->Flush();
  std::fprintf(stderr, "DUVO room %s\n", ShownRoomCode(room).c_str());
  std::fflush(stderr);
  return recorder;
}

}  // namespace

bool WantsMatch(const Settings& settings) {
  return settings.HostMatch || !settings.JoinRoom.empty() || !settings.WatchRoom.empty();
}

// Expects WantsMatch to hold: with none of the three settings it would go on as a watcher and end
// in an error over the empty room code.
std::unique_ptr<Host> StartMatch(std::unique_ptr<Host> host, const Settings& settings,
                                 const std::string& hostName,
                                 std::unique_ptr<RecordingSink> recordFile, RunStart& start,
                                 const LinkOpener& opener, const AtTheKeyboard& atTheKeyboard,
                                 std::string& error) {
  // The link's own lines say what went wrong; they all begin as every line of the program does.
  const LinkOpener open = [&opener](const std::string& address, MatchRole role,
                                    const std::string& room, std::string& why) {
    std::unique_ptr<MatchLink> opened = opener(address, role, room, why);
    // rfind from position 0 can match only at the very start, so "no answer" becomes "duvo: no
    // answer" and a line already prefixed stays as it is.
    if (!opened && why.rfind("duvo: ", 0) != 0) why = "duvo: " + why;
    return opened;
  };
  if (settings.HostMatch && !settings.WatchRoom.empty()) {
    error = "duvo: DUVO_WATCH: only without DUVO_HOST_MATCH";
    return nullptr;
  }
  if (settings.HostMatch)
    return Own(std::move(host), settings, hostName, std::move(recordFile), start, open,
               atTheKeyboard, error);
  if (recordFile || !settings.ReplayFile.empty()) {
    error =
        "duvo: a match that is followed is recorded by its owner: DUVO_JOIN and DUVO_WATCH "
        "go without DUVO_RECORD and DUVO_REPLAY";
    return nullptr;
  }
  // A room to join takes precedence when one to watch is set too.
  const bool guest = !settings.JoinRoom.empty();
  const std::optional<std::string> room = guest ? RoomOf("DUVO_JOIN", settings.JoinRoom, error)
                                                : RoomOf("DUVO_WATCH", settings.WatchRoom, error);
  if (!room) return nullptr;
  const MatchRole role = guest ? MatchRole::Guest : MatchRole::Watcher;
  std::shared_ptr<MatchLink> link = open(settings.NetAddress, role, *room, error);
  if (!link) return nullptr;
  return FollowMatch(std::move(host), link, role, *room, start, SteadyMs, error);
}
