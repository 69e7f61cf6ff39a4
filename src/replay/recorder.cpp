#include "replay/recorder.h"

#include <chrono>
#include <cstdio>

#include "pc/clock/clock.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/passing_host.h"
#include "replay/build_identity.h"
#include "replay/recording_sink.h"

namespace {

using Kind = RecordedEntry::Kind;
using WallClock = std::chrono::steady_clock;

class Recorder : public PassingHost {
 public:
  Recorder(std::unique_ptr<Host> inner, ReplayStage& stage, std::unique_ptr<RecordingSink> file,
           std::string path)
      : PassingHost(std::move(inner)),
        stage_(stage),
        file_(std::move(file)),
        path_(std::move(path)),
        lastMs_(stage.RunMs()),
        flushedAt_(WallClock::now()) {}

  bool KeyWaiting() override {
    Begin(Call::KeyPoll);
    const bool found = Inner().KeyWaiting();
    if (found) {
      Answer(RecordedEntry{Kind::KeyFound});
    } else {
      Quiet(true);
    }
    return found;
  }

  uint8_t ReadKey() override {
    Begin(Call::KeyRead);
    const uint8_t key = Inner().ReadKey();
    Answer(RecordedEntry{Kind::Key, key});
    keyUnflushed_ = file_ && file_->FlushAfterKey();
    return key;
  }

  bool BothShiftsHeld() override {
    Begin(Call::Shifts);
    const bool held = Inner().BothShiftsHeld();
    Flag(Kind::Shifts, held, last_.Shifts);
    return held;
  }

  bool InsertToggle() override {
    Begin(Call::Insert);
    const bool on = Inner().InsertToggle();
    Flag(Kind::Insert, on, last_.Insert);
    return on;
  }

  TimeOfDay GetTimeOfDay() override {
    Begin(Call::Clock);
    const TimeOfDay t = Inner().GetTimeOfDay();
    const int64_t hundredths =
        ((int64_t{t.Hour} * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
    Value(Kind::Clock, hundredths, last_.Clock, true);
    return t;
  }

  Date GetDate() override {
    Begin(Call::Date);
    const Date d = Inner().GetDate();
    Value(Kind::Date, DaysFromCivil(d.Year, d.Month, d.Day), last_.Date, false);
    return d;
  }

  int64_t FreeMemory() override {
    Begin(Call::Memory);
    const int64_t bytes = Inner().FreeMemory();
    Value(Kind::Memory, bytes, last_.Memory, false);
    return bytes;
  }

  std::string ResolveHighScoreFile(const std::string& name) override {
    Begin(Call::Resolve);
    RecordedEntry e{Kind::Resolve};
    e.Text = Inner().ResolveHighScoreFile(name);
    Answer(e);
    return e.Text;
  }

  HighScoreFileRead ReadHighScoreFile(const std::string& path) override {
    Begin(Call::Read);
    RecordedEntry e{Kind::Read};
    e.Text = path;
    e.Read = Inner().ReadHighScoreFile(path);
    Answer(e);
    return e.Read;
  }

  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) override {
    Begin(Call::Lock);
    std::unique_ptr<HighScoreFileLock> lock = Inner().LockHighScoreFile(path);
    RecordedEntry e{Kind::Lock, lock->Error()};
    e.Text = path;
    Answer(e);
    return lock;
  }

  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& r) override {
    Begin(Call::Replace);
    RecordedEntry e{Kind::Replace};
    e.Save = {r.Path, r.Bytes.size(), SavedBytesHash(r.Bytes), r.Mode, r.KeepOld, std::nullopt};
    e.Save.Failure = Inner().ReplaceHighScoreFile(r);
    Answer(e);
    return e.Save.Failure;
  }
  // The speaker, the notices and the pads' targets give the game no answer: they are passed on
  // unrecorded (the pads' keys are recorded as they are read).

  // The run ends here, in the middle of a call when the host ended it (the script was used up,
  // the window was closed): a replay ends at the same call.
  void Shutdown() override {
    if (file_) {
      RecordedEntry e{Kind::End, ExitCode(ProgramEndStatus())};
      e.EndCall = inCall_;
      Timed(false, false);
      Write(e);
      std::string error;
      if (!file_->Close(error)) {
        std::fprintf(stderr, "duvo: writing the recording %s failed: %s\n", path_.c_str(),
                     error.c_str());
        NoteFailure(ExitStatus::OutputFailed);
      }
      file_.reset();
    }
    Inner().Shutdown();
  }

 private:
  // Flushes before the call is handed on, which may wait for long (a key in the window).
  void Begin(Call call) {
    inCall_ = call;
    if (!unflushed_ || !file_) return;
    const WallClock::time_point now = WallClock::now();
    if (!keyUnflushed_ && now - flushedAt_ < file_->FlushEvery()) return;
    file_->Flush();
    flushedAt_ = now;
    unflushed_ = false;
    keyUnflushed_ = false;
  }

  void Quiet(bool ticks) {
    inCall_.reset();
    Timed(true, ticks);
    ++quiet_;
  }

  void Answer(const RecordedEntry& e, bool ticks = false) {
    inCall_.reset();
    Timed(false, ticks);
    Write(e);
  }

  void Flag(Kind kind, bool value, bool& last) {
    if (value == last) return Quiet(false);
    last = value;
    Answer(RecordedEntry{kind, value ? 1 : 0});
  }

  void Value(Kind kind, int64_t value, std::optional<int64_t>& last, bool ticks) {
    if (last == value) return Quiet(ticks);
    last = value;
    Answer(RecordedEntry{kind, value}, ticks);
  }

  // The time of the call that has just been answered: what the ticks of the calls give, unless
  // the host's clock says otherwise; then a time entry comes before the call's own.
  void Timed(bool quiet, bool ticks) {
    const int64_t expected = lastMs_ + (ticks ? stage_.TickMs() : 0);
    const int64_t off = stage_.RunMs() - expected;
    lastMs_ = expected;
    if (off == 0 || (quiet && off > 0 && off < stage_.QuietDriftMs())) return;
    FlushQuiet();
    lastMs_ += off;
    Write(RecordedEntry{Kind::Time, off});
  }

  void FlushQuiet() {
    if (quiet_ == 0) return;
    const int64_t n = quiet_;
    quiet_ = 0;
    Write(RecordedEntry{Kind::Quiet, n});
  }

  void Write(const RecordedEntry& e) {
    if (!file_) return;
    if (e.Type != Kind::Quiet && e.Type != Kind::Time) FlushQuiet();
    file_->Write(EntryText(e, clockWritten_));
    unflushed_ = true;
    if (e.Type == Kind::Clock) clockWritten_ = e.Value;
  }

  ReplayStage& stage_;
  std::unique_ptr<RecordingSink> file_;
  std::string path_;
  int64_t lastMs_;
  WallClock::time_point flushedAt_;
  bool unflushed_ = false;
  bool keyUnflushed_ = false;  // a key was read since the last flush, for a sink that hurries it
  int64_t quiet_ = 0;
  int64_t clockWritten_ = 0;
  LastAnswers last_;
  std::optional<Call> inCall_;  // the call handed on to the real host that has not come back
};

}  // namespace

std::unique_ptr<Host> MakeRecorder(std::unique_ptr<Host> inner, ReplayStage& stage,
                                   const RecordingHeader& header,
                                   std::unique_ptr<RecordingSink> sink, const std::string& path) {
  sink->Write(HeaderText(header));
  return std::make_unique<Recorder>(std::move(inner), stage, std::move(sink), path);
}

RecordingHeader RunHeader(const std::string& hostName, const ReplayStage& stage,
                          const RunStart& start) {
  RecordingHeader header;
  header.Build = BuildName();
  header.Commit = BuildCommit();
  header.Host = hostName;
  header.TickMs = stage.TickMs();
  header.Vga = start.Vga;
  header.Seed = start.Seed;
  header.Arguments = start.Arguments;
  return header;
}
