// Recordings on arbitrary text, their files on arbitrary and on damaged bytes, and a replay that
// the game follows for a while and then leaves.
//
// - ParseRecording accepts the text, and then what the writer makes of it reads back as the same
//   recording and writes as the same text again; or it says why in one line that names the first
//   bad line: the text before that line has no fault of its own.
// - The streaming parser fed the text in pieces of any sizes reads it as ParseRecording does.
// - RecordingFileReader reads a plain file as ParseRecording reads its text, except that a text
//   cut short after its header gives its entries up to the cut, and says where; what
//   RecordingWriter wrote (flushed now and then) reads as what was written. That file cut short
//   reads as the entries before the cut, never others; with bits flipped as well it reads as
//   some recording or is refused in one line.
// - A replay of an accepted recording, or of one cut short, gives the game the recorded answers at
//   the recorded times while the game asks what was recorded (with the recorded paths). Once the
//   game asks anything else, or ends where the recording goes on, the replay ends with its one
//   line on standard error and the status of a departure, or at the recording's own end, or at
//   its cut with the line that says where; never with a crash.
//
// The whole input is the text, so that recordings serve as seeds as they are. Where the file is
// cut and its bits flipped, how the text is cut into pieces, and where and how the game leaves its
// recording, come from a hash of the input.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "pc/clock/clock.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "replay/recording.h"
#include "replay/recording_file.h"
#include "replay/recording_parser.h"
#include "replay/replayer.h"
#include "support/recordings.h"

namespace {

using Kind = RecordedEntry::Kind;

constexpr std::string_view Magic = "DUVO-REPLAY";

// Choices made from the input's hash, so that they follow the input as it changes.
class Choices {
 public:
  explicit Choices(std::string_view bytes) {
    for (const char c : bytes) state_ = (state_ ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  }
  uint64_t Next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

 private:
  uint64_t state_ = 14695981039346656037ull;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Bytes outside printable ASCII as \xNN, so that a message shows every byte of a text.
std::string Visible(std::string_view bytes) {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 0x0F];
    }
  }
  return out;
}

void CheckOneLine(const std::string& message, const std::string& what) {
  FUZZ_CHECK(!message.empty() && message.find('\n') == std::string::npos,
             what + " is not one line: " + Visible(message));
}

// ---- the text ----

// The lines as the reader counts them: a last line without its line feed counts too.
size_t LineCount(const std::string& text) {
  const auto feeds = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

std::string FirstLines(const std::string& text, size_t n) {
  size_t end = 0;
  for (size_t i = 0; i < n; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// The line that "line N: ..." names, and what follows it; 0 when it names none.
size_t NamedLine(const std::string& error, std::string& why) {
  if (!StartsWith(error, "line ")) return 0;
  size_t end = 5;
  size_t number = 0;
  while (end < error.size() && end < 15 && error[end] >= '0' && error[end] <= '9')
    number = number * 10 + static_cast<size_t>(error[end++] - '0');
  if (end == 5 || error.compare(end, 2, ": ") != 0) return 0;
  why = error.substr(end + 2);
  return number;
}

void CheckRefusal(const std::string& text, const std::string& error) {
  CheckOneLine(error, "the error");
  if (text.empty()) {
    FUZZ_CHECK(error == "the file is empty", "an empty text gives " + error);
    return;
  }
  if (error == "not a DUVO recording") {
    FUZZ_CHECK(text.find('\n') != std::string::npos && !StartsWith(text, Magic),
               "a text that begins as a recording is not one");
    return;
  }
  std::string why;
  const size_t number = NamedLine(error, why);
  const size_t lines = LineCount(text);
  FUZZ_CHECK(number >= 1 && number <= lines, "the error names line " + std::to_string(number) +
                                                 " of " + std::to_string(lines) + ": " + error);
  const bool whole = text.back() == '\n';
  if (why == "the last line has no end (the file is cut short)") {
    FUZZ_CHECK(number == lines && !whole, "a line with its end is taken for a cut one");
    return;
  }
  FUZZ_CHECK(number < lines || whole, "a fault is found in a line that was never whole");
  if (why == "the recording breaks off before its end") {
    FUZZ_CHECK(number == lines, "a recording breaks off before its last line");
    return;
  }
  if (number == 1) {
    FUZZ_CHECK(StartsWith(text, Magic), "a first line of another kind is taken for another format");
    return;
  }
  // The line named is the first bad one: the text before it is a recording so far.
  std::string before;
  const std::optional<Recording> head = ParseRecording(FirstLines(text, number - 1), before);
  if (why == "lines after the end") {
    FUZZ_CHECK(head.has_value(), "the recording before the lines after its end is bad: " + before);
  } else {
    FUZZ_CHECK(before == "line " + std::to_string(number - 1) +
                             ": the recording breaks off before its end",
               "the error names line " + std::to_string(number) +
                   " but the text before it has another: " + before);
  }
}

void CheckAccepted(const std::string& text, const Recording& recording) {
  FUZZ_CHECK(text.back() == '\n', "a text whose last line has no end is accepted");
  const auto& entries = recording.Entries;
  FUZZ_CHECK(!entries.empty() && entries.back().Type == Kind::End,
             "an accepted recording does not close with its end");
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    FUZZ_CHECK(entries[i].Type != Kind::End, "an end before the last entry");

  // What the writer makes of it reads back as the same recording, and is written the same again.
  const std::string written = RecordingText(recording);
  std::string error;
  const std::optional<Recording> again = ParseRecording(written, error);
  FUZZ_CHECK(again.has_value(), "the writer's text of an accepted recording is refused: " + error +
                                    "\n" + Visible(written));
  FUZZ_CHECK(SameHeader(again->Header, recording.Header), "the header changes when written");
  FUZZ_CHECK(again->Entries.size() == entries.size(),
             "the writer's text holds " + std::to_string(again->Entries.size()) +
                 " entries instead of " + std::to_string(entries.size()));
  for (size_t i = 0; i < entries.size(); ++i)
    FUZZ_CHECK(SameEntry(again->Entries[i], entries[i]),
               "entry " + std::to_string(i) +
                   " changes when written: " + Visible(EntryText(entries[i], 0)) +
                   " reads back as " + Visible(EntryText(again->Entries[i], 0)));
  FUZZ_CHECK(RecordingText(*again) == written, "the writer's text is not written the same again");

  const std::optional<Recording> longer = ParseRecording(text + "quiet 1\n", error);
  FUZZ_CHECK(
      !longer && error == "line " + std::to_string(LineCount(text) + 1) + ": lines after the end",
      "a line after the end gives " + error);
}

// ---- the text in pieces ----

// The streaming parser fed in pieces of sizes from the hash: the same recording, or the same error,
// as the whole text at once gives.
void CheckPieces(const std::string& text, const std::optional<Recording>& whole,
                 const std::string& wholeError, Choices& choices) {
  RecordingParser parser;
  std::vector<RecordedEntry> entries;
  RecordedEntry entry;
  const size_t most = 1 + choices.Below(choices.Below(2) == 0 ? 8 : 4096);
  size_t fed = 0;
  bool begun = false;
  for (;;) {
    const RecordingParser::Step step = parser.Next(entry);
    if (step == RecordingParser::Step::Over) break;
    if (step == RecordingParser::Step::Begin) {
      FUZZ_CHECK(!begun && entries.empty(), "the header is whole twice, or after an entry");
      begun = true;
    } else if (step == RecordingParser::Step::Entry) {
      FUZZ_CHECK(begun, "an entry before the header is whole");
      entries.push_back(entry);
    } else {
      const size_t n = std::min(text.size() - fed, 1 + choices.Below(most));
      parser.Feed(std::string_view(text).substr(fed, n));
      fed += n;
      if (fed == text.size()) parser.Finish();
    }
  }
  FUZZ_CHECK(parser.Ended() == whole.has_value(),
             "in pieces of up to " + std::to_string(most) + " bytes the text is " +
                 (parser.Ended() ? "accepted" : "refused: " + parser.Error()));
  FUZZ_CHECK(parser.Ended() || parser.Error() == wholeError,
             "in pieces the error is " + parser.Error() + " instead of " + wholeError);
  FUZZ_CHECK(!parser.Cut() || begun, "a text is cut before its header is whole");
  FUZZ_CHECK(parser.Entries() == entries.size(), "the parser counts other entries than it gives");
  if (!whole) return;
  FUZZ_CHECK(SameHeader(parser.Header(), whole->Header), "in pieces the header is another");
  FUZZ_CHECK(entries.size() == whole->Entries.size(), "in pieces there are other entries");
  for (size_t i = 0; i < entries.size(); ++i)
    FUZZ_CHECK(SameEntry(entries[i], whole->Entries[i]),
               "in pieces entry " + std::to_string(i) + " is another");
}

// ---- the files ----

// A file in memory with a path, which the reader opens as any other.
class MemoryFile {
 public:
  MemoryFile() : fd_(memfd_create("recording", MFD_CLOEXEC)) {
    FUZZ_CHECK(fd_ >= 0, "no file in memory");
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  const std::string& Path() const { return path_; }
  void Set(const std::string& bytes) {
    FUZZ_CHECK(ftruncate(fd_, 0) == 0 &&
                   pwrite(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()),
               "the file in memory cannot be written");
  }

 private:
  int fd_;
  std::string path_;
};

MemoryFile TheFile;

// The writer makes new files only: one in a folder of the fuzzer's own, gone at its end.
class NewFilePlace {
 public:
  NewFilePlace() {
    char folder[] = "/tmp/recording-fuzz.XXXXXX";
    FUZZ_CHECK(mkdtemp(folder) != nullptr, "no folder for the writer");
    folder_ = folder;
    path_ = folder_ + "/written.duvrec";
  }
  ~NewFilePlace() {
    unlink(path_.c_str());
    rmdir(folder_.c_str());
  }
  NewFilePlace(const NewFilePlace&) = delete;
  NewFilePlace& operator=(const NewFilePlace&) = delete;

  // The path, free again.
  const std::string& Free() {
    unlink(path_.c_str());
    return path_;
  }
  std::string Bytes() const {
    std::string bytes;
    FILE* f = std::fopen(path_.c_str(), "rb");
    FUZZ_CHECK(f != nullptr, "the written file cannot be opened");
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
  }
  mode_t Mode() const {
    struct stat st {};
    FUZZ_CHECK(stat(path_.c_str(), &st) == 0, "the written file has no mode");
    return st.st_mode & 07777;
  }

 private:
  std::string folder_;
  std::string path_;
};

NewFilePlace TheNewFile;

// What the file reader makes of a file: refused in one line, or its header and entries, which
// stop at the recording's end or where it was cut.
struct FileReading {
  bool Read = false;
  std::string Error;  // why it was refused
  Recording Got;
  bool Cut = false;
  std::string Stopped;
};

FileReading ReadFile(const std::string& bytes) {
  TheFile.Set(bytes);
  FileReading out;
  RecordingFileReader reader;
  if (!reader.Open(TheFile.Path(), out.Error) || !reader.Check(out.Error)) {
    CheckOneLine(out.Error, "the error of a file");
    return out;
  }
  std::string error;
  FUZZ_CHECK(reader.Rewind(error), "a file that was read cannot be read again: " + error);
  out.Read = true;
  out.Got.Header = reader.Header();
  while (const RecordedEntry* e = reader.Next()) out.Got.Entries.push_back(*e);
  out.Cut = reader.Cut();
  out.Stopped = reader.Stopped();
  FUZZ_CHECK(out.Cut == !out.Stopped.empty(),
             "the entries stop otherwise than at a cut: " + out.Stopped);
  return out;
}

bool Gzipped(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0x1F &&
         static_cast<uint8_t>(bytes[1]) == 0x8B;
}

bool SameEntries(const std::vector<RecordedEntry>& a, const std::vector<RecordedEntry>& b,
                 size_t count) {
  if (a.size() < count || b.size() < count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!SameEntry(a[i], b[i])) return false;
  return true;
}

// The reading of the whole text as a file, against what ParseRecording made of it.
void CheckPlainReading(const std::string& text, const FileReading& r,
                       const std::optional<Recording>& whole, const std::string& wholeError,
                       const std::string& what) {
  if (whole) {
    FUZZ_CHECK(r.Read && !r.Cut, what + " is not read whole: " + r.Error + r.Stopped);
    FUZZ_CHECK(SameHeader(r.Got.Header, whole->Header), what + " has another header");
    FUZZ_CHECK(r.Got.Entries.size() == whole->Entries.size() &&
                   SameEntries(r.Got.Entries, whole->Entries, whole->Entries.size()),
               what + " gives other entries");
    return;
  }
  if (!r.Read) {
    FUZZ_CHECK(r.Error == wholeError,
               what + " is refused with " + r.Error + " instead of " + wholeError);
    return;
  }
  // Read, but refused as a text: it is cut short after its header, and its entries are those of
  // the lines before the cut.
  FUZZ_CHECK(r.Cut, what + " is read but the text is refused: " + wholeError);
  const size_t wholeLines = LineCount(text) - (text.back() == '\n' ? 0 : 1);
  const std::string expected = "the recording is cut short after line " +
                               std::to_string(wholeLines) + " (entry " +
                               std::to_string(r.Got.Entries.size()) + "); it replayed up to there";
  FUZZ_CHECK(r.Stopped == expected, what + " stops with " + r.Stopped + " instead of " + expected);
  std::string error;
  const std::optional<Recording> ended =
      ParseRecording(FirstLines(text, wholeLines) + "end - 0\n", error);
  FUZZ_CHECK(ended && ended->Entries.size() == r.Got.Entries.size() + 1 &&
                 SameEntries(ended->Entries, r.Got.Entries, r.Got.Entries.size()),
             what + " cut short gives other entries than its lines before the cut: " + error);
}

void CheckFiles(const std::string& text, const std::optional<Recording>& whole,
                const std::string& wholeError, Choices& choices) {
  if (!Gzipped(text)) CheckPlainReading(text, ReadFile(text), whole, wholeError, "a plain file");

  // Written in pieces, as a recorder writes its lines, and flushed now and then.
  RecordingWriter writer;
  std::string error;
  FUZZ_CHECK(writer.Open(TheNewFile.Free(), error), "the writer cannot open a new file: " + error);
  for (size_t at = 0; at < text.size();) {
    const size_t n = 1 + choices.Below(96);
    writer.Write(text.substr(at, n));
    if (choices.Below(8) == 0) writer.Flush();
    at += n;
  }
  FUZZ_CHECK(writer.Close(error), "the writer fails: " + error);
  FUZZ_CHECK(TheNewFile.Mode() == 0600, "a recording is readable by others");
  const std::string packed = TheNewFile.Bytes();
  const FileReading full = ReadFile(packed);
  CheckPlainReading(text, full, whole, wholeError, "what the writer wrote");

  std::string damaged = packed;
  const bool cut = !packed.empty() && choices.Below(2) == 0;
  if (cut) damaged.resize(choices.Below(packed.size()));
  const size_t flips = choices.Below(4);
  for (size_t i = flips; i > 0 && !damaged.empty(); --i)
    damaged[choices.Below(damaged.size())] ^= static_cast<char>(1 << choices.Below(8));
  const FileReading read = ReadFile(damaged);
  if (!read.Read || flips > 0 || !full.Read) return;
  // Cut alone, the file gives what the whole one gives up to the cut.
  FUZZ_CHECK(SameHeader(read.Got.Header, full.Got.Header),
             "a compressed file cut short has another header");
  FUZZ_CHECK(SameEntries(read.Got.Entries, full.Got.Entries, read.Got.Entries.size()),
             "a compressed file cut from " + std::to_string(packed.size()) + " to " +
                 std::to_string(damaged.size()) + " bytes gives other entries");
  FUZZ_CHECK(read.Cut || read.Got.Entries.size() == full.Got.Entries.size(),
             "a compressed file cut short ends before the whole one without saying so");
}

// ---- the replay ----

// Where the program would exit: the real host's Shutdown throws it, so that a replay that ends
// comes back here instead of ending the fuzzer.
struct ProgramEnded {};

class WatchingStage : public ReplayStage {
 public:
  int64_t RunMs() override { return 0; }
  int TickMs() const override { return 1; }
  void BeginReplay() override { ++Begun; }
  void Reached(Call call, bool found, int64_t ms) override {
    FUZZ_CHECK(Overs == 0, "a call is answered after the replay is over");
    ++Calls;
    Last = call;
    KeyFound = found;
    ReachedMs = ms;
  }
  void ReplaySaved(const std::string& /*path*/, const std::string& /*bytes*/) override { ++Saves; }
  void ReplayOver(int64_t ms) override {
    ++Overs;
    OverMs = ms;
  }

  int Begun = 0;
  int64_t Calls = 0;
  Call Last = Call::KeyPoll;
  bool KeyFound = false;
  int64_t ReachedMs = 0;
  int Saves = 0;
  int Overs = 0;
  int64_t OverMs = 0;
};

// The real host behind a replay: it only sounds, and it ends the program.
class OutputHost : public Host {
 public:
  // oversAtShutdown: how often the replay was over when the program ended.
  OutputHost(int& oversAtShutdown, const WatchingStage& stage)
      : oversAtShutdown_(oversAtShutdown), stage_(stage) {}
  bool KeyWaiting() override { Asked("a poll for a key"); }
  uint8_t ReadKey() override { Asked("a key"); }
  bool BothShiftsHeld() override { Asked("the Shift keys"); }
  bool InsertToggle() override { Asked("the Insert state"); }
  TimeOfDay GetTimeOfDay() override { Asked("the clock"); }
  Date GetDate() override { Asked("the date"); }
  int64_t FreeMemory() override { Asked("the free memory"); }
  std::string ResolveHighScoreFile(const std::string&) override { Asked("the table file's path"); }
  HighScoreFileRead ReadHighScoreFile(const std::string&) override { Asked("the table file"); }
  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string&) override {
    Asked("a lock");
  }
  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement&) override { Asked("a save"); }
  void ToneOn(int) override {}
  void ToneOff() override {}
  void Bell() override {}
  void Shutdown() override {
    oversAtShutdown_ = stage_.Overs;
    throw ProgramEnded{};
  }

 private:
  [[noreturn]] static void Asked(const std::string& what) {
    FuzzFailure(__FILE__, __LINE__, "Asked", "the replay asks the real host for " + what);
  }
  int& oversAtShutdown_;
  const WatchingStage& stage_;
};

// Standard error as a string while it lives (glibc lets a program set stderr): the replay's line
// would go to the terminal at every run. The sanitizers and FUZZ_CHECK write to the descriptor.
class CapturedStderr {
 public:
  CapturedStderr() : saved_(stderr), stream_(open_memstream(&data_, &size_)) {
    FUZZ_CHECK(stream_ != nullptr, "no stream in memory");
    stderr = stream_;
  }
  ~CapturedStderr() {
    stderr = saved_;
    std::fclose(stream_);
    std::free(data_);
  }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;
  std::string Text() {
    std::fflush(stream_);
    return std::string(data_, size_);
  }

 private:
  FILE* saved_;
  char* data_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

// A save as the game asks for one.
Replacement SaveOf(const std::string& path, const std::string& bytes, std::optional<uint32_t> mode,
                   bool keepOld) {
  Replacement r;
  r.Path = path;
  r.Bytes = bytes;
  r.Mode = mode;
  r.KeepOld = keepOld;
  return r;
}

constexpr const char* ReplayPath = "fuzz.duvrec";
constexpr int64_t LongestFollow = 20000;  // calls
constexpr int LongestWandering = 64;      // calls after the game has left its recording

// The calls the recording asks for, each quiet one counted, up to LongestFollow.
int64_t CallsOf(const Recording& recording) {
  int64_t calls = 0;
  for (const RecordedEntry& e : recording.Entries) {
    if (e.Type == Kind::Quiet)
      calls += std::min(e.Value, LongestFollow);
    else if (e.Type != Kind::Time && (e.Type != Kind::End || e.EndCall))
      ++calls;
    if (calls >= LongestFollow) return LongestFollow;
  }
  return calls;
}

// The game of a replay: it asks what the recording holds until it leaves it, and then anything.
class ReplayGame {
 public:
  ReplayGame(Host& replay, const Recording& recording, const WatchingStage& stage, Choices& choices)
      : replay_(replay), recording_(recording), stage_(stage), choices_(choices) {}

  // Ends as the program does, with EndProgram at the latest: whatever ends it comes back as
  // ProgramEnded (an exit that the replay made itself would end the fuzzer, which libFuzzer
  // reports).
  void Play() {
    // A quarter of the runs follow the recording to its end, the others leave it anywhere.
    const int64_t calls = CallsOf(recording_);
    const int64_t leaveAt = choices_.Below(4) == 0
                                ? calls + 1
                                : static_cast<int64_t>(choices_.Below(static_cast<size_t>(calls)));
    while (calls_ < leaveAt && Follow()) ++calls_;
    left_ = true;
    for (int i = 0; i < LongestWandering; ++i) AskAnything();
    EndProgram(ExitStatus::Ok);
  }

  bool Left() const { return left_; }
  bool CutReached() const { return cutReached_; }
  // The end of the recording that the game has followed up to, and the run's time there.
  const RecordedEntry* EndReached() const { return endReached_; }
  int64_t EndMs() const { return expectedMs_ + pendingMs_; }

 private:
  // One call as the recording has it; false where the game cannot ask it so (a save whose bytes
  // it does not have) and so leaves here.
  bool Follow() {
    if (quietLeft_ > 0) return AskQuietly();
    const RecordedEntry* next = NextEntry();
    if (next == nullptr) {
      // The recording was cut here: the replay stops at the next call.
      cutReached_ = true;
      replay_.KeyWaiting();
      Check(false, "a replay goes on past the cut of its recording");
    }
    const RecordedEntry& e = *next;
    switch (e.Type) {
      case Kind::Quiet:
        quietLeft_ = e.Value;
        return AskQuietly();
      case Kind::Time:
        break;
      case Kind::KeyFound:
      case Kind::Key:
      case Kind::Shifts:
      case Kind::Insert:
        FollowKeyboard(e);
        break;
      case Kind::Clock:
      case Kind::Date:
      case Kind::Memory:
        FollowMachine(e);
        break;
      case Kind::Resolve:
      case Kind::Read:
      case Kind::Lock:
        FollowFile(e);
        break;
      case Kind::Replace:
        return FollowSave(e);
      case Kind::End:
        endReached_ = &e;
        if (e.EndCall) Ask(*e.EndCall);
        EndProgram(static_cast<ExitStatus>(e.Value));
    }
    return true;
  }

  void FollowKeyboard(const RecordedEntry& e) {
    switch (e.Type) {
      case Kind::KeyFound:
        Check(replay_.KeyWaiting(), "a poll does not find the recorded key");
        Answered(Call::KeyPoll, true);
        break;
      case Kind::Key:
        Check(replay_.ReadKey() == e.Value, "a key read gives another key");
        Answered(Call::KeyRead);
        break;
      case Kind::Shifts:
        Check(replay_.BothShiftsHeld() == (e.Value != 0), "the Shift keys are otherwise");
        Answered(Call::Shifts);
        shifts_ = e.Value != 0;
        break;
      case Kind::Insert:
        Check(replay_.InsertToggle() == (e.Value != 0), "the Insert state is another");
        Answered(Call::Insert);
        insert_ = e.Value != 0;
        break;
      default:
        break;
    }
  }

  void FollowMachine(const RecordedEntry& e) {
    switch (e.Type) {
      case Kind::Clock:
        Check(Hundredths(replay_.GetTimeOfDay()) == e.Value, "the clock gives another time");
        Answered(Call::Clock);
        clock_ = e.Value;
        break;
      case Kind::Date: {
        const Date d = replay_.GetDate();
        Check(DaysFromCivil(d.Year, d.Month, d.Day) == e.Value, "the date is another");
        Answered(Call::Date);
        date_ = e.Value;
        break;
      }
      case Kind::Memory:
        Check(replay_.FreeMemory() == e.Value, "the free memory is another");
        Answered(Call::Memory);
        memory_ = e.Value;
        break;
      default:
        break;
    }
  }

  void FollowFile(const RecordedEntry& e) {
    switch (e.Type) {
      case Kind::Resolve:
        resolved_ = replay_.ResolveHighScoreFile("dhigh.duv");
        Check(resolved_ == e.Text, "the table file's path is another");
        Answered(Call::Resolve);
        break;
      case Kind::Read: {
        const HighScoreFileRead r = replay_.ReadHighScoreFile(e.Text);
        Check(r.State == e.Read.State && r.Bytes == e.Read.Bytes && r.Cut == e.Read.Cut &&
                  r.Error == e.Read.Error && r.Directory == e.Read.Directory &&
                  r.Mode == e.Read.Mode,
              "a read of the table file gives another");
        Answered(Call::Read);
        break;
      }
      case Kind::Lock:
        Check(replay_.LockHighScoreFile(e.Text)->Error() == e.Value, "the lock is another");
        Answered(Call::Lock);
        break;
      default:
        break;
    }
  }

  // Of the bytes of a save the recording keeps the hash: only the empty table is known, and the
  // game leaves the recording at any other save.
  bool FollowSave(const RecordedEntry& e) {
    const SaveRecord& s = e.Save;
    if (s.Size != 0 || s.Hash != SavedBytesHash("")) {
      --next_;
      return false;
    }
    const int saves = stage_.Saves;
    Check(
        SameFailure(replay_.ReplaceHighScoreFile(SaveOf(s.Path, "", s.Mode, s.KeepOld)), s.Failure),
        "a save ends otherwise");
    Check(stage_.Saves == saves + 1, "a save is not shown to the stage");
    Answered(Call::Replace);
    return true;
  }

  // A call answered as the call of its kind before, as the recording's quiet calls are.
  bool AskQuietly() {
    --quietLeft_;
    // The clock, the date and the memory are quiet only once they have answered.
    Call calls[6] = {Call::KeyPoll, Call::Shifts, Call::Insert};
    size_t n = 3;
    if (clock_) calls[n++] = Call::Clock;
    if (date_) calls[n++] = Call::Date;
    if (memory_) calls[n++] = Call::Memory;
    const Call call = calls[choices_.Below(n)];
    switch (call) {
      case Call::KeyPoll:
        Check(!replay_.KeyWaiting(), "a quiet poll finds a key");
        break;
      case Call::Shifts:
        Check(replay_.BothShiftsHeld() == shifts_, "the Shift keys change in a quiet call");
        break;
      case Call::Insert:
        Check(replay_.InsertToggle() == insert_, "the Insert state changes in a quiet call");
        break;
      case Call::Clock:
        Check(Hundredths(replay_.GetTimeOfDay()) == *clock_, "the clock moves in a quiet call");
        break;
      case Call::Date: {
        const Date d = replay_.GetDate();
        Check(DaysFromCivil(d.Year, d.Month, d.Day) == *date_, "the date changes quietly");
        break;
      }
      default:
        Check(replay_.FreeMemory() == *memory_, "the free memory changes in a quiet call");
    }
    Answered(call);
    return true;
  }

  // The next entry that answers a call or ends the run, nullptr where the recording was cut; the
  // times before it are the run's.
  const RecordedEntry* NextEntry() {
    const std::vector<RecordedEntry>& entries = recording_.Entries;
    while (next_ < entries.size() && entries[next_].Type == Kind::Time)
      pendingMs_ += entries[next_++].Value;
    return next_ < entries.size() ? &entries[next_++] : nullptr;
  }

  void Answered(Call call, bool keyFound = false) {
    const bool ticks = call == Call::Clock || (call == Call::KeyPoll && !keyFound);
    expectedMs_ += pendingMs_ + (ticks ? recording_.Header.TickMs : 0);
    pendingMs_ = 0;
    Check(stage_.Last == call && stage_.KeyFound == keyFound,
          "the stage is told of another call than " + std::string(CallDescription(call)));
    Check(stage_.ReachedMs == expectedMs_, "the stage is told the time " +
                                               std::to_string(stage_.ReachedMs) +
                                               " ms instead of " + std::to_string(expectedMs_));
  }

  void AskAnything() {
    const size_t pick = choices_.Below(13);
    if (pick == 11) EndProgram(static_cast<ExitStatus>(choices_.Below(4)));
    if (pick == 12) {
      replay_.ToneOn(440);
      replay_.ToneOff();
      return;
    }
    Ask(static_cast<Call>(pick));
  }

  // A call as a game might ask it: the high-score file by the path the replay gave, or by another.
  void Ask(Call call) {
    const std::string path = choices_.Below(4) == 0 ? "elsewhere" : resolved_;
    switch (call) {
      case Call::KeyPoll:
        replay_.KeyWaiting();
        break;
      case Call::KeyRead:
        replay_.ReadKey();
        break;
      case Call::Clock:
        replay_.GetTimeOfDay();
        break;
      case Call::Date:
        replay_.GetDate();
        break;
      case Call::Shifts:
        replay_.BothShiftsHeld();
        break;
      case Call::Insert:
        replay_.InsertToggle();
        break;
      case Call::Memory:
        replay_.FreeMemory();
        break;
      case Call::Resolve:
        resolved_ = replay_.ResolveHighScoreFile("dhigh.duv");
        break;
      case Call::Read:
        replay_.ReadHighScoreFile(path);
        break;
      case Call::Lock:
        replay_.LockHighScoreFile(path);
        break;
      case Call::Replace:
        replay_.ReplaceHighScoreFile(SaveOf(path, std::string(choices_.Below(3), 'x'), std::nullopt,
                                            choices_.Below(2) == 0));
        break;
    }
  }

  static int64_t Hundredths(const TimeOfDay& t) {
    return ((int64_t{t.Hour} * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
  }

  void Check(bool holds, const std::string& what) const {
    FUZZ_CHECK(holds, what + " at call " + std::to_string(calls_) + ", entry " +
                          std::to_string(next_ - 1) + " of the recording");
  }

  Host& replay_;
  const Recording& recording_;
  const WatchingStage& stage_;
  Choices& choices_;
  size_t next_ = 0;
  int64_t calls_ = 0;
  int64_t quietLeft_ = 0;
  int64_t expectedMs_ = 0;
  int64_t pendingMs_ = 0;
  std::optional<int64_t> clock_;
  std::optional<int64_t> date_;
  std::optional<int64_t> memory_;
  bool shifts_ = false;
  bool insert_ = false;
  std::string resolved_ = "dhigh.duv";
  bool left_ = false;
  bool cutReached_ = false;
  const RecordedEntry* endReached_ = nullptr;
};

// A replay of the recording that text holds: the entries taken from the file as it goes, or from
// the recording in memory. stopped: where a recording cut short stops.
void CheckReplay(const std::string& text, const Recording& recording, const std::string& stopped,
                 Choices& choices) {
  WatchingStage stage;
  int oversAtShutdown = -1;
  std::unique_ptr<EntrySource> entries;
  if (!stopped.empty() || choices.Below(2) == 0) {
    TheFile.Set(text);
    auto file = std::make_unique<RecordingFileReader>();
    std::string error;
    FUZZ_CHECK(file->Open(TheFile.Path(), error), "a recording's file cannot be opened: " + error);
    entries = std::move(file);
  } else {
    entries = EntriesInMemory(recording.Entries);
  }
  std::unique_ptr<Host> replay =
      MakeReplayer(std::make_unique<OutputHost>(oversAtShutdown, stage), stage, recording.Header,
                   std::move(entries), ReplayPath);
  FUZZ_CHECK(stage.Begun == 1, "the stage does not hear that a replay begins");
  ReplayGame game(*replay, recording, stage, choices);
  std::string message;
  {
    CapturedStderr captured;
    SetHost(replay.get());
    try {
      game.Play();
    } catch (const ProgramEnded&) {
      // Where the program ended: what it left is looked at below.
    }
    SetHost(nullptr);
    message = captured.Text();
  }
  // The stage has its last look once, before the program ends.
  FUZZ_CHECK(oversAtShutdown == 1, "the replay was over " + std::to_string(oversAtShutdown) +
                                       " times when the program ended");
  if (!message.empty()) {
    FUZZ_CHECK(
        game.Left() || game.CutReached(),
        "a replay departs from its recording where the game follows it: " + Visible(message));
    // The one line of a departure, or of the cut.
    const std::string prefix = std::string("duvo: replay ") + ReplayPath + ": call ";
    FUZZ_CHECK(StartsWith(message, prefix) && message.back() == '\n',
               "a replay ends with " + Visible(message));
    CheckOneLine(message.substr(0, message.size() - 1), "the message of a departure");
    const std::string atTheCut = ": " + stopped + "\n";
    FUZZ_CHECK(!game.CutReached() || (message.size() > atTheCut.size() &&
                                      message.compare(message.size() - atTheCut.size(),
                                                      atTheCut.size(), atTheCut) == 0),
               "a replay stops at the cut with " + Visible(message));
    return;
  }
  FUZZ_CHECK(!game.CutReached(), "a replay goes on past the cut of its recording quietly");
  // Without a departure the replay ended where its recording does.
  FUZZ_CHECK(game.Left() || game.EndReached() != nullptr,
             "a replay followed to the letter ends before its recording");
  if (!game.Left()) {
    FUZZ_CHECK(ExitCode(ProgramEndStatus()) == game.EndReached()->Value,
               "the replay ends with status " + std::to_string(ExitCode(ProgramEndStatus())) +
                   " instead of the recorded " + std::to_string(game.EndReached()->Value));
    FUZZ_CHECK(stage.OverMs == game.EndMs(), "the replay is over at " +
                                                 std::to_string(stage.OverMs) + " ms instead of " +
                                                 std::to_string(game.EndMs()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MuteConsoleEcho();
  const std::string text(reinterpret_cast<const char*>(data), size);
  Choices choices(text);
  std::string error;
  const std::optional<Recording> recording = ParseRecording(text, error);
  if (recording) {
    FUZZ_CHECK(error.empty(), "an accepted recording comes with an error: " + error);
    CheckAccepted(text, *recording);
  } else {
    CheckRefusal(text, error);
  }
  CheckPieces(text, recording, error, choices);
  CheckFiles(text, recording, error, choices);
  if (recording) {
    CheckReplay(text, *recording, "", choices);
  } else if (!Gzipped(text)) {
    // A text cut short after its header replays up to its cut.
    const FileReading cut = ReadFile(text);
    if (cut.Read) CheckReplay(text, cut.Got, cut.Stopped, choices);
  }
  return 0;
}
