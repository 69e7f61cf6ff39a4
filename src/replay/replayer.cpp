/*
 * Answers the game's calls from recorded entries while sound and notices go on to the real host.
 * Each answered call runs through Take, which fetches the entry or counts down a run of quiet
 * calls, and then through Done, which moves the run's time on and reports it to the stage. The
 * time entries met on the way are summed and added by the next Done or Over. A call that does not
 * fit its entry goes through Depart to Stop, which prints one line and exits the process.
 */
#include "replay/replayer.h"

#include <cstdio>
#include <cstdlib>

#include "pc/clock/clock.h"
#include "pc/dos/program.h"
#include "pc/host.h"

namespace {

using Kind = RecordedEntry::Kind;

// A read's entry can hold a whole table, so a message shows its first 80 characters and three
// dots.
constexpr size_t LongestShownEntry = 80;

std::string Shown(const RecordedEntry& e) {
  std::string text = EntryText(e, 0);
  text.pop_back();
  if (text.size() > LongestShownEntry) text = text.substr(0, LongestShownEntry) + "...";
  return text;
}

std::string Described(const RecordedEntry& e) {
  if (e.Type == Kind::End) {
    std::string what = "the end of the run (status " + std::to_string(e.Value);
    if (e.EndCall) what += std::string(", the host ended it at ") + CallDescription(*e.EndCall);
    return what + ")";
  }
  // An entry type that CallOf ties to no call is shown as "?" with its text.
  const std::optional<Call> call = CallOf(e.Type);
  return std::string(call ? CallDescription(*call) : "?") + " (" + Shown(e) + ")";
}

class Replayer : public Host {
 public:
  // The output is owned, but the stage is only referred to, so it must outlive the replayer's
  // calls.
  Replayer(std::unique_ptr<Host> output, ReplayStage& stage, int tickMs,
           std::unique_ptr<EntrySource> entries, std::string path)
      : output_(std::move(output)),
        stage_(stage),
        tickMs_(tickMs),
        entries_(std::move(entries)),
        path_(std::move(path)) {
    stage_.BeginReplay();
  }

  bool KeyWaiting() override {
    // Take gives an entry only when the recorded poll found a key; a quiet poll found none.
    const bool found = Take(Call::KeyPoll) != nullptr;
    Done(Call::KeyPoll, found);
    return found;
  }

  uint8_t ReadKey() override {
    const RecordedEntry* e = Take(Call::KeyRead);
    Done(Call::KeyRead);
    // No null check is needed: CanBeQuiet refuses a key read, so Take either returns its entry or
    // does not return.
    return static_cast<uint8_t>(e->Value);
  }

  bool BothShiftsHeld() override {
    if (const RecordedEntry* e = Take(Call::Shifts)) last_.Shifts = e->Value != 0;
    Done(Call::Shifts);
    return last_.Shifts;
  }

  bool InsertToggle() override {
    if (const RecordedEntry* e = Take(Call::Insert)) last_.Insert = e->Value != 0;
    Done(Call::Insert);
    return last_.Insert;
  }

  TimeOfDay GetTimeOfDay() override {
    if (const RecordedEntry* e = Take(Call::Clock)) last_.Clock = e->Value;
    Done(Call::Clock);
    // Hundredths of a second since midnight: 4530512 gives 12 h, 35 min, 5 s and 12 hundredths.
    // The value is present even on a quiet call, since CanBeQuiet requires an earlier clock
    // answer.
    const int64_t h = *last_.Clock;
    return {static_cast<int>(h / 360000), static_cast<int>(h / 6000 % 60),
            static_cast<int>(h / 100 % 60), static_cast<int>(h % 100)};
  }

  Date GetDate() override {
    if (const RecordedEntry* e = Take(Call::Date)) last_.Date = e->Value;
    Done(Call::Date);
    return CivilFromDays(*last_.Date);
  }

  int64_t FreeMemory() override {
    if (const RecordedEntry* e = Take(Call::Memory)) last_.Memory = e->Value;
    Done(Call::Memory);
    return *last_.Memory;
  }

  std::string ResolveHighScoreFile(const std::string& /*name*/) override {
    const RecordedEntry* e = Take(Call::Resolve);
    Done(Call::Resolve);
    return e->Text;
  }

  HighScoreFileRead ReadHighScoreFile(const std::string& path) override {
    const RecordedEntry* e = Take(Call::Read);
    // The recorded bytes answer only for the recorded path, so another path ends the replay before
    // Done reports the call.
    if (e->Text != path) Depart(*e, "a read of " + path);
    Done(Call::Read);
    return e->Read;
  }

  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) override {
    const RecordedEntry* e = Take(Call::Lock);
    if (e->Text != path) Depart(*e, "the lock on " + path);
    Done(Call::Lock);
    return std::make_unique<HighScoreFileLock>(static_cast<int>(e->Value));
  }

  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& r) override {
    const RecordedEntry* e = Take(Call::Replace);
    RecordedEntry asked{Kind::Replace};
    // The game's save is put in the recorder's form, its bytes reduced to size and hash, since the
    // entry is compared on those and not on the bytes themselves.
    asked.Save = {r.Path, r.Bytes.size(), SavedBytesHash(r.Bytes), r.Mode, r.KeepOld, std::nullopt};
    const SaveRecord& s = e->Save;
    if (s.Path != r.Path || s.Size != r.Bytes.size() || s.Hash != asked.Save.Hash ||
        s.Mode != asked.Save.Mode || s.KeepOld != r.KeepOld) {
      // The recorded outcome is copied in, so that the message differs only in what the game
      // asked.
      asked.Save.Failure = s.Failure;
      Depart(*e, "a save (" + Shown(asked) + ")");
    }
    stage_.ReplaySaved(r.Path, r.Bytes);
    Done(Call::Replace);
    return s.Failure;
  }

  void ToneOn(int hz) override { output_->ToneOn(hz); }
  void ToneOff() override { output_->ToneOff(); }
  void Bell() override { output_->Bell(); }
  // A replay writes no file of the game's.
  void FilesChanged() override {}
  void Notice(const std::string& text) override { output_->Notice(text); }
  void BossScreenShown(bool shown) override { output_->BossScreenShown(shown); }

  void Shutdown() override {
    // Inside a call it is the host that ends the replay (a bad line of its script, a closed
    // window); between calls it is the game, and the recording must end there too.
    if (!over_ && inCall_) {
      Over();
    } else if (!over_) {
      // The game itself ends the run: so must the recording, here.
      const RecordedEntry* end = NextAnswer();
      if (end == nullptr || end->Type != Kind::End || end->EndCall)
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
      if (e != nullptr && e->Type == Kind::Quiet) {
        // The count includes the call at hand: 3 serves this call and the next two, and only then
        // is another entry fetched.
        quietLeft_ = e->Value;
      } else if (e != nullptr && e->Type == Kind::End && e->EndCall == call) {
        // Over comes first, so that a Shutdown during the program's end neither looks for another
        // entry nor reports the end twice.
        Over();
        EndProgram(static_cast<ExitStatus>(e->Value));
      } else if (e == nullptr || CallOf(e->Type) != call) {
        Depart(e, CallDescription(call));
      } else {
        return e;
      }
    }
    // Reached only with a quiet run open, whether just fetched or left from earlier calls.
    if (!CanBeQuiet(call))
      Stop("the recording has " + std::to_string(quietLeft_) +
           " more calls with the answer of the call before, the game asks for " +
           CallDescription(call));
    --quietLeft_;
    return nullptr;
  }

  // The next entry that is not a time; the times before it set the run's time. Where the entries
  // stop before the recording's end, so does the replay, saying where.
  const RecordedEntry* NextAnswer() {
    const RecordedEntry* e = entries_->Next();
    for (; e != nullptr && e->Type == Kind::Time; e = entries_->Next()) offMs_ += e->Value;
    // A source that has run out without a reason to give is left to the caller, which sees
    // nullptr.
    if (e == nullptr && !entries_->Stopped().empty()) Stop(entries_->Stopped());
    return e;
  }

  // Shifts and Insert may be quiet from the first call on; clock, date and memory need an earlier
  // answer to repeat. The calls under default always need their own entry.
  bool CanBeQuiet(Call call) const {
    switch (call) {
      case Call::KeyPoll:
      case Call::Shifts:
      case Call::Insert:
        return true;
      case Call::Clock:
        return last_.Clock.has_value();
      case Call::Date:
        return last_.Date.has_value();
      case Call::Memory:
        return last_.Memory.has_value();
      default:
        return false;
    }
  }

  void Done(Call call, bool keyFound = false) {
    // The recorder's clock moved by itself on these calls, so only the difference was noted: with
    // a tick of 1 and a time entry of 5, an empty poll adds 6 ms.
    const bool ticks = call == Call::Clock || (call == Call::KeyPoll && !keyFound);
    runMs_ += (ticks ? tickMs_ : 0) + offMs_;
    offMs_ = 0;
    stage_.Reached(call, keyFound, runMs_);
    // Cleared only after the stage returns, because the host may end the run from within Reached,
    // and Shutdown must then see a call in progress.
    inCall_ = false;
  }

  void Over() {
    over_ = true;
    // Times read just before the end entry have no Done to add them, so they are added here.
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
    // A replay that is already over has had its last look, so a call asked after the end only
    // prints the line and exits.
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
  int tickMs_;
  std::unique_ptr<EntrySource> entries_;
  std::string path_;
  int64_t quietLeft_ = 0;
  int64_t calls_ = 0;
  int64_t runMs_ = 0;
  // Time entries read but not yet added to runMs_.
  int64_t offMs_ = 0;
  LastAnswers last_;
  bool over_ = false;
  bool inCall_ = false;  // between taking a call's answer and handing it back
};

// The entries of a recording in memory, one after the other.
class EntriesFromMemory : public EntrySource {
 public:
  explicit EntriesFromMemory(std::vector<RecordedEntry> entries) : entries_(std::move(entries)) {}
  const RecordedEntry* Next() override {
    // The vector is not changed after construction, so the pointers handed out stay valid as long
    // as this source lives.
    return next_ < entries_.size() ? &entries_[next_++] : nullptr;
  }
  std::string Stopped() const override { return ""; }

 private:
  std::vector<RecordedEntry> entries_;
  size_t next_ = 0;
};

}  // namespace

std::unique_ptr<EntrySource> EntriesInMemory(std::vector<RecordedEntry> entries) {
  return std::make_unique<EntriesFromMemory>(std::move(entries));
}

std::unique_ptr<Host> MakeReplayer(std::unique_ptr<Host> output, ReplayStage& stage,
                                   const RecordingHeader& header,
                                   std::unique_ptr<EntrySource> entries, const std::string& path) {
  return std::make_unique<Replayer>(std::move(output), stage, header.TickMs, std::move(entries),
                                    path);
}

std::unique_ptr<Host> MakeReplayer(std::unique_ptr<Host> output, ReplayStage& stage,
                                   Recording recording, const std::string& path) {
  // Only the entries are moved out; the header stays whole and is read before this call returns.
  return MakeReplayer(std::move(output), stage, recording.Header,
                      EntriesInMemory(std::move(recording.Entries)), path);
}
