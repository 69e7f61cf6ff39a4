#include "replay/replayer.h"

#include <cstdio>
#include <cstdlib>

#include "pc/clock/clock.h"
#include "pc/dos/program.h"
#include "pc/host.h"

namespace {

using Kind = RecordedEntry::Kind;

constexpr size_t LongestShownEntry = 80;

std::string Shown(const RecordedEntry& e) {
  std::string text = EntryText(e, 0);
  text.pop_back();
  if (text.size() > LongestShownEntry) text = text.substr(0, LongestShownEntry) + "...";
  return text;
}

std::string Described(const RecordedEntry& e) {
  if (e.kind == Kind::End) {
    std::string what = "the end of the run (status " + std::to_string(e.value);
    if (e.endCall) what += std::string(", the host ended it at ") + CallDescription(*e.endCall);
    return what + ")";
  }
  const std::optional<Call> call = CallOf(e.kind);
  return std::string(call ? CallDescription(*call) : "?") + " (" + Shown(e) + ")";
}

class Replayer : public Host {
 public:
  Replayer(std::unique_ptr<Host> output, ReplayStage& stage, Recording recording, std::string path)
      : output_(std::move(output)),
        stage_(stage),
        recording_(std::move(recording)),
        path_(std::move(path)) {
    stage_.BeginReplay();
  }

  bool KeyWaiting() override {
    const bool found = Take(Call::KeyPoll) != nullptr;
    Done(Call::KeyPoll, found);
    return found;
  }

  uint8_t ReadKey() override {
    const RecordedEntry* e = Take(Call::KeyRead);
    Done(Call::KeyRead);
    return static_cast<uint8_t>(e->value);
  }

  bool BothShiftsHeld() override {
    if (const RecordedEntry* e = Take(Call::Shifts)) last_.shifts = e->value != 0;
    Done(Call::Shifts);
    return last_.shifts;
  }

  bool InsertToggle() override {
    if (const RecordedEntry* e = Take(Call::Insert)) last_.insert = e->value != 0;
    Done(Call::Insert);
    return last_.insert;
  }

  TimeOfDay GetTimeOfDay() override {
    if (const RecordedEntry* e = Take(Call::Clock)) last_.clock = e->value;
    Done(Call::Clock);
    const int64_t h = *last_.clock;
    return {static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
            static_cast<int>(h / 100 % 60), static_cast<int>(h % 100)};
  }

  Date GetDate() override {
    if (const RecordedEntry* e = Take(Call::Date)) last_.date = e->value;
    Done(Call::Date);
    return CivilFromDays(*last_.date);
  }

  int64_t FreeMemory() override {
    if (const RecordedEntry* e = Take(Call::Memory)) last_.memory = e->value;
    Done(Call::Memory);
    return *last_.memory;
  }

  std::string ResolveHighScoreFile(const std::string& /*name*/) override {
    const RecordedEntry* e = Take(Call::Resolve);
    Done(Call::Resolve);
    return e->text;
  }

  HighScoreFileRead ReadHighScoreFile(const std::string& path) override {
    const RecordedEntry* e = Take(Call::Read);
    if (e->text != path) Depart(*e, "a read of " + path);
    Done(Call::Read);
    return e->read;
  }

  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) override {
    const RecordedEntry* e = Take(Call::Lock);
    if (e->text != path) Depart(*e, "the lock on " + path);
    Done(Call::Lock);
    return std::make_unique<HighScoreFileLock>(static_cast<int>(e->value));
  }

  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& r) override {
    const RecordedEntry* e = Take(Call::Replace);
    RecordedEntry asked{Kind::Replace};
    asked.save = {r.path, r.bytes.size(), SavedBytesHash(r.bytes), r.mode, r.keepOld, std::nullopt};
    const SaveRecord& s = e->save;
    if (s.path != r.path || s.size != r.bytes.size() || s.hash != asked.save.hash ||
        s.mode != asked.save.mode || s.keepOld != r.keepOld) {
      asked.save.failure = s.failure;
      Depart(*e, "a save (" + Shown(asked) + ")");
    }
    stage_.ReplaySaved(r.path, r.bytes);
    Done(Call::Replace);
    return s.failure;
  }

  void ToneOn(int hz) override { output_->ToneOn(hz); }
  void ToneOff() override { output_->ToneOff(); }
  void Bell() override { output_->Bell(); }
  // A replay writes no file of the game's.
  void FilesChanged() override {}

  void Shutdown() override {
    // Inside a call it is the host that ends the replay (a bad line of its script, a closed
    // window); between calls it is the game, and the recording must end there too.
    if (!over_ && inCall_) {
      Over();
    } else if (!over_) {
      // The game itself ends the run: so must the recording, here.
      const RecordedEntry* end = NextAnswer();
      if (end == nullptr || end->kind != Kind::End || end->endCall)
        Depart(end,
               "the end of the run (status " + std::to_string(ExitCode(ProgramEndStatus())) + ")");
      Over();
    }
    output_->Shutdown();
  }

 private:
  // The recorded answer to the game's next call, nullptr for a quiet one (the same answer as
  // before). A call the recording does not have there ends the replay.
  const RecordedEntry* Take(Call call) {
    ++calls_;
    inCall_ = true;
    if (quietLeft_ == 0) {
      const RecordedEntry* e = NextAnswer();
      if (e != nullptr && e->kind == Kind::Quiet) {
        quietLeft_ = e->value;
      } else if (e != nullptr && e->kind == Kind::End && e->endCall == call) {
        Over();
        EndProgram(static_cast<ExitStatus>(e->value));
      } else if (e == nullptr || CallOf(e->kind) != call) {
        Depart(e, CallDescription(call));
      } else {
        return e;
      }
    }
    if (!CanBeQuiet(call))
      Stop("the recording has " + std::to_string(quietLeft_) +
           " more calls with the answer of the call before, the game asks for " +
           CallDescription(call));
    --quietLeft_;
    return nullptr;
  }

  // The next entry that is not a time; the times before it set the run's time.
  const RecordedEntry* NextAnswer() {
    const std::vector<RecordedEntry>& entries = recording_.entries;
    while (next_ < entries.size() && entries[next_].kind == Kind::Time)
      offMs_ += entries[next_++].value;
    return next_ < entries.size() ? &entries[next_++] : nullptr;
  }

  bool CanBeQuiet(Call call) const {
    switch (call) {
      case Call::KeyPoll:
      case Call::Shifts:
      case Call::Insert:
        return true;
      case Call::Clock:
        return last_.clock.has_value();
      case Call::Date:
        return last_.date.has_value();
      case Call::Memory:
        return last_.memory.has_value();
      default:
        return false;
    }
  }

  void Done(Call call, bool keyFound = false) {
    const bool ticks = call == Call::Clock || (call == Call::KeyPoll && !keyFound);
    runMs_ += (ticks ? recording_.header.tickMs : 0) + offMs_;
    offMs_ = 0;
    stage_.Reached(call, keyFound, runMs_);
    inCall_ = false;
  }

  void Over() {
    over_ = true;
    runMs_ += offMs_;
    offMs_ = 0;
    stage_.ReplayOver(runMs_);
  }

  [[noreturn]] void Depart(const RecordedEntry* recorded, const std::string& asked) {
    Stop("the recording has " + (recorded ? Described(*recorded) : std::string("nothing more")) +
         ", the game asks for " + asked);
  }
  [[noreturn]] void Depart(const RecordedEntry& recorded, const std::string& asked) {
    Depart(&recorded, asked);
  }
  [[noreturn]] void Stop(const std::string& what) {
    std::fprintf(stderr, "duvo: replay %s: call %lld: %s\n", path_.c_str(),
                 static_cast<long long>(calls_), what.c_str());
    if (!over_) {
      over_ = true;
      stage_.ReplayOver(runMs_);
    }
    output_->Shutdown();
    std::fflush(nullptr);
    std::exit(ExitCode(ExitStatus::BadInput));
  }

  std::unique_ptr<Host> output_;
  ReplayStage& stage_;
  Recording recording_;
  std::string path_;
  size_t next_ = 0;
  int64_t quietLeft_ = 0;
  int64_t calls_ = 0;
  int64_t runMs_ = 0;
  int64_t offMs_ = 0;
  LastAnswers last_;
  bool over_ = false;
  bool inCall_ = false;  // between taking a call's answer and handing it back
};

}  // namespace

std::unique_ptr<Host> MakeReplayer(std::unique_ptr<Host> output, ReplayStage& stage,
                                   Recording recording, const std::string& path) {
  return std::make_unique<Replayer>(std::move(output), stage, std::move(recording), path);
}
