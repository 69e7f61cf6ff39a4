#include "hosts/headless/headless_host.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "hosts/common/disk_high_score_file.h"
#include "hosts/headless/screen_dump.h"
#include "hosts/headless/script_file.h"
#include "hosts/headless/wall_pace.h"
#include "hosts/headless/wav_file.h"
#include "pc/clock/virtual_clock.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/keyboard/pause_hold.h"
#include "pc/keyboard/pc_keyboard.h"
#include "pc/speaker/bell.h"
#include "pc/speaker/square_wave.h"
#include "replay/replay_stage.h"

namespace {

constexpr int SampleRate = 44100;
constexpr int64_t FixedFreeMemory = 655360;  // a fixed figure keeps runs reproducible

class HeadlessHost : public DiskHost, private ReplayStage, private PauseHost {
  enum class ScriptTurn { KeyPoll, ClockRead };
  struct TypedKey {
    PcKey Key;
    bool InsertKey;  // the Ins key, which also flips the Insert toggle
  };

 public:
  HeadlessHost(const Settings& settings, std::unique_ptr<ScriptFile> script)
      : script_(std::move(script)),
        paced_(settings.HostMatch || !settings.JoinRoom.empty() || !settings.WatchRoom.empty()),
        dumpDir_(settings.DumpDir),
        wave_(SampleRate, 8000) {
    const TimeOfDay& t = settings.StartTime;
    clock_.Start(settings.StartDate, ((t.Hour * 60 + t.Minute) * 60 + t.Second) * int64_t{1000});
    clock_.SetPcTicks(!settings.FineClock);
  }

  // DUVO_WAV, a new file: one that cannot be created stops the run before it starts.
  bool OpenWav(const std::string& path, std::string& error) {
    if (wav_.Open(path, SampleRate, error)) return true;
    error = "duvo: cannot write " + path + ": " + error;
    return false;
  }

  bool KeyWaiting() override {
    RunScript(ScriptTurn::KeyPoll);
    HoldWhilePaused(keyboard_, *this);
    if (keyboard_.Waiting()) return true;
    EndIfScriptUsedUp();
    MoveClock(VirtualClock::QuantumMs, true);
    return false;
  }

  uint8_t ReadKey() override {
    while (!KeyWaiting()) {
    }
    const uint8_t k = keyboard_.Read();
    FeedKeyboard();
    return k;
  }

  bool BothShiftsHeld() override { return leftShift_ && rightShift_; }
  bool InsertToggle() override { return keyboard_.InsertOn(); }

  TimeOfDay GetTimeOfDay() override {
    MoveClock(VirtualClock::QuantumMs, true);
    RunScript(ScriptTurn::ClockRead);
    return clock_.TimeOfDayNow();
  }

  Date GetDate() override { return clock_.Today(); }

  void ToneOn(int hz) override { Speaker(hz); }
  void ToneOff() override { Speaker(0); }

  void Bell() override {
    Speaker(BellHz);
    MoveClock(BellMs, false);
    Speaker(0);
  }

  int64_t FreeMemory() override { return FixedFreeMemory; }

  ReplayStage* Stage() override { return this; }

  void AlsoWakeOn(int fd) override { pace_.WakeOn(fd); }
  // The match's state is for a window's title: standard error keeps to the run's own lines.
  void ShowMatchStatus(const std::string&) override {}

  void Shutdown() override {
    if (!wav_.IsOpen()) return;
    RenderUntil(clock_.Ms);
    std::string error;
    if (!wav_.Close(error)) OutputFailed(error);
  }

 private:
  int64_t RunMs() override { return clock_.Ms; }
  int TickMs() const override { return VirtualClock::QuantumMs; }
  void BeginReplay() override { replaying_ = true; }
  // The script plays the follower's part: what it types goes to the match's owner, through input.
  void BeginFollowing(FollowerInput* input) override {
    following_ = true;
    input_ = input;
  }

  // The follower waits for the match: its script goes on with the wall clock, and it sleeps no
  // longer than the script's wait has left, so that the script's keys go when they are due. The
  // virtual clock stays at the recorded time, so that what the follower shows and sounds is the
  // owner's to the sample.
  void WaitForMore(int64_t ns) override {
    const int64_t napped = pace_.Nap(std::min(ns, ScriptHeldNs()));
    followUs_ = std::max(followUs_, clock_.Ms * 1000) + napped / 1000;
    RunScript(ScriptTurn::KeyPoll);
    EndIfFollowerDone();
  }

  // The replay's time is the recorded one; a recording of a real clock, which notes its time
  // only now and then, moves on between by the ticks of this host's own calls.
  void Reached(Call call, bool keyFound, int64_t runMs) override {
    // The owner's script ran at the start of its poll, before the poll's tick: so does a
    // follower's, so that its dumps come at the very calls of the owner's.
    if (following_ && call == Call::KeyPoll) RunScript(ScriptTurn::KeyPoll);
    const bool ticks = call == Call::Clock || (call == Call::KeyPoll && !keyFound);
    clock_.Ms = std::max(clock_.Ms + (ticks ? VirtualClock::QuantumMs : 0), runMs);
    if (!following_ && call == Call::KeyPoll) RunScript(ScriptTurn::KeyPoll);
    // The wall time waited counts for the script only since the match's last answer: a follower
    // catching up waits a moment between the stream's batches, and those moments must not add up
    // to move its script ahead of the owner's.
    followUs_ = clock_.Ms * 1000;
    if (call == Call::Clock) RunScript(ScriptTurn::ClockRead);
    if (call == Call::KeyPoll && !keyFound) EndIfFollowerDone();
  }

  void ReplaySaved(const std::string& path, const std::string& bytes) override {
    if (dumpDir_.empty()) return;
    const std::string copy = dumpDir_ + "/" + std::filesystem::path(path).filename().string();
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) OutputFailed("cannot write " + copy + ": " + std::strerror(errno));
  }

  void ReplayOver(int64_t runMs) override {
    clock_.Ms = std::max(clock_.Ms, runMs);
    Dump("final");
  }

  // The script goes on while the keyboard holds the program: its waits let the virtual clock run,
  // its dumps show the standing screen, and its next key ends the pause. The speaker's wave goes
  // on sounding on the virtual clock by itself.
  void WaitWhilePaused() override {
    RunScript(ScriptTurn::KeyPoll);
    if (!keyboard_.Paused()) return;
    EndIfScriptUsedUp();
    MoveClock(VirtualClock::QuantumMs, true);
  }

  // The virtual clock moves on by ms. In a match it waits for the wall clock to get there first,
  // so that the game goes at a person's pace; when the network wakes that wait (mayWake), the
  // program hears of the message at once, its clock at most a quantum ahead of the wall. Each call
  // still moves the clock by its quantum, as every recording of this host says it does: a follower
  // keeps to the recorded time exactly. A follower's clock follows that time instead.
  void MoveClock(int64_t ms, bool mayWake) {
    if (paced_ && !following_) {
      if (!pace_.Begun()) pace_.Begin(clock_.Ms);
      // Only a clock that is not ahead of the wall may be woken early: it is never more than one
      // step ahead.
      pace_.ReachWall(clock_.Ms + ms, mayWake && pace_.Reached(clock_.Ms));
    }
    clock_.Advance(ms);
  }

  void Speaker(int hz) {
    if (!wav_.IsOpen()) return;
    RenderUntil(clock_.Ms);
    wave_.Change(clock_.Ms * 1000000, hz);
  }

  // Renders the speaker up to the present, so that memory stays small on long runs.
  void RenderUntil(int64_t ms) {
    const int64_t target = ms / 1000 * SampleRate + ms % 1000 * SampleRate / 1000;
    int16_t buffer[4096];
    while (samplesRendered_ < target) {
      const int n = static_cast<int>(std::min<int64_t>(target - samplesRendered_, 4096));
      wave_.Render(buffer, n, 0);
      wav_.Write(buffer, static_cast<size_t>(n));
      samplesRendered_ += n;
    }
  }

  void Dump(const std::string& name) {
    if (dumpDir_.empty()) return;
    const std::string error =
        WriteScreenDump(dumpDir_, name, static_cast<uint32_t>(clock_.Ms & 0xFFFFFFFF));
    if (!error.empty()) OutputFailed(error);
  }

  // The run goes on, so that the rest of what it shows can still be looked at; but a run that
  // lost some of its output must not end as if all was well.
  static void OutputFailed(const std::string& why) {
    std::fprintf(stderr, "duvo: %s\n", why.c_str());
    NoteFailure(ExitStatus::OutputFailed);
  }

  // Each poll, key read or clock read runs the next command; a wait holds the script until its
  // time has passed. After input (keys, Shift) the next command waits until the program has taken
  // the keys and comes back for a key with none queued: a screen that reads the clock between its
  // polls (the name entry, every pass of the game) would otherwise dump before it has seen the key.
  void RunScript(ScriptTurn call) {
    if (!WaitIsOver()) return;
    if (inputPending_) {
      // Keys that wait in the buffer while the program is held are not taken before the pause
      // is over: the script's next key must be able to end it.
      const bool untaken = keyboard_.Waiting() && !keyboard_.Paused();
      if (call == ScriptTurn::ClockRead || untaken) return;
      inputPending_ = false;
    }
    const ScriptCommand* next = NextCommand();
    if (!next || next->Type == ScriptCommand::Kind::Wait) return;
    const ScriptCommand cmd = std::move(*next_);
    next_.reset();
    if (replaying_ && cmd.Type != ScriptCommand::Kind::Dump) {
      std::fprintf(stderr,
                   "duvo: script line %d: a replay takes its keys from the recording; its script "
                   "may only wait and dump\n",
                   cmd.LineNumber);
      EndProgram(ExitStatus::BadInput);
    }
    Carry(cmd);
  }

  // One command carried out: its keys and Shift go to the keyboard, or for a follower to the
  // match's owner.
  void Carry(const ScriptCommand& cmd) {
    switch (cmd.Type) {
      case ScriptCommand::Kind::Keys:
        if (following_) {
          PassOnKeys(cmd);
        } else {
          if (cmd.PausePress) keyboard_.Pause(PcKeyboard::PauseCause::Key);
          for (const PcKey& key : KeyStrokesOf(cmd.Keys)) typed_.push_back({key, cmd.InsertPress});
          FeedKeyboard();
        }
        inputPending_ = true;
        break;
      case ScriptCommand::Kind::Shift:
        leftShift_ = cmd.LeftShift;
        rightShift_ = cmd.RightShift;
        if (following_ && input_ != nullptr) input_->Shifts(BothShiftsHeld());
        inputPending_ = true;
        break;
      case ScriptCommand::Kind::Dump:
        Dump(cmd.Name);
        break;
      case ScriptCommand::Kind::Quit:
        EndProgram(ExitStatus::ScriptEnded);
      case ScriptCommand::Kind::Wait:
        break;
    }
  }

  // A follower's keys go to the owner as the PC's buffer would hold them; a watcher's go nowhere.
  // Its Pause would hold only its own replay, which follows the owner's game: it is dropped too.
  void PassOnKeys(const ScriptCommand& cmd) {
    if (input_ == nullptr) return;
    for (const PcKey& key : KeyStrokesOf(cmd.Keys)) {
      input_->Key(key.Character);
      if (key.Character == ExtendedKey) input_->Key(key.Scan);
    }
  }

  // How long the script holds still: what its wait has left, nothing when a command is ready.
  int64_t ScriptHeldNs() {
    const ScriptCommand* next = NextCommand();
    if (!next || next->Type != ScriptCommand::Kind::Wait || !waiting_) return 0;
    return std::max<int64_t>(0, waitUntilMs_ - ScriptMs()) * 1'000'000;
  }

  // The time the script's waits count on: the virtual clock, and for a follower also the wall
  // time it has waited for the match since its last answer.
  int64_t ScriptMs() const {
    return following_ ? std::max(clock_.Ms, followUs_ / 1000) : clock_.Ms;
  }

  // Starts a wait that is next in the script and passes it once its time is over; false while it
  // holds the script. Its time runs even while input holds the script as well.
  bool WaitIsOver() {
    const ScriptCommand* wait = NextCommand();
    if (!wait || wait->Type != ScriptCommand::Kind::Wait) return true;
    if (!waiting_) {
      waiting_ = true;
      waitUntilMs_ = ScriptMs() + wait->Hundredths * 10;
    }
    if (ScriptMs() < waitUntilMs_) return false;
    waiting_ = false;
    next_.reset();
    return true;
  }

  // The command that runs next, read from the script when the one before it has run; nullptr once
  // the script is used up. A bad line read now ends the run here.
  const ScriptCommand* NextCommand() {
    if (!next_ && !scriptEnded_) {
      ScriptCommand cmd;
      std::string error;
      if (script_->Next(cmd, error)) {
        next_ = std::move(cmd);
      } else {
        scriptEnded_ = true;
        if (!error.empty()) {
          std::fprintf(stderr, "%s\n", error.c_str());
          EndProgram(ExitStatus::BadInput);
        }
      }
    }
    return next_ ? &*next_ : nullptr;
  }

  // A script types faster than anyone could: what it typed waits here for room in the buffer, as
  // the program reads, so that nothing it types is lost.
  void FeedKeyboard() {
    while (!typed_.empty() && !keyboard_.Full()) {
      const TypedKey& typed = typed_.front();
      if (typed.InsertKey) {
        keyboard_.PressInsert(typed.Key);
      } else {
        keyboard_.Press(typed.Key);
      }
      typed_.pop_front();
    }
  }

  void EndIfScriptUsedUp() {
    if (NextCommand()) return;
    Dump("final");
    EndProgram(ExitStatus::ScriptEnded);
  }

  // A follower whose script is used up ends as the owner's program would, but not in the turn
  // that typed its last keys: they go to the owner after this turn.
  void EndIfFollowerDone() {
    if (following_ && !inputPending_) EndIfScriptUsedUp();
  }

  std::unique_ptr<ScriptFile> script_;
  std::optional<ScriptCommand> next_;
  bool scriptEnded_ = false;
  bool waiting_ = false;
  bool inputPending_ = false;  // input has run that the program has not come back from
  bool replaying_ = false;
  bool following_ = false;
  FollowerInput* input_ = nullptr;  // where a follower's keys go; nullptr for a watcher
  int64_t followUs_ = 0;            // a follower's script time, in microseconds
  bool paced_;                      // in a match: the virtual clock keeps to the wall clock
  WallPace pace_;
  int64_t waitUntilMs_ = 0;
  PcKeyboard keyboard_;
  // What the script typed that the keyboard buffer has no room for yet.
  std::deque<TypedKey> typed_;
  bool leftShift_ = false;
  bool rightShift_ = false;
  std::string dumpDir_;
  VirtualClock clock_;  // virtual time since the start
  SquareWave wave_;
  WavFile wav_;
  int64_t samplesRendered_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost(const Settings& settings, std::string& error) {
  std::unique_ptr<ScriptFile> script = ScriptFile::Open(settings.Script, error);
  if (!script) return nullptr;
  if (!settings.DumpDir.empty()) {
    struct stat st {};
    if (stat(settings.DumpDir.c_str(), &st) != 0 && mkdir(settings.DumpDir.c_str(), 0777) != 0) {
      error = "duvo: cannot create DUVO_DUMP directory " + settings.DumpDir + ": " +
              std::strerror(errno);
      return nullptr;
    }
    if (stat(settings.DumpDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      error = "duvo: DUVO_DUMP " + settings.DumpDir + " is not a directory";
      return nullptr;
    }
  }
  auto host = std::make_unique<HeadlessHost>(settings, std::move(script));
  if (!settings.WavFile.empty() && !host->OpenWav(settings.WavFile, error)) return nullptr;
  return host;
}
