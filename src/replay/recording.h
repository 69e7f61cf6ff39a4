// A recording of a run: every answer the host gave the game, in the order the game asked,
// as text lines (gzip-compressed on disk; REPLAYS.md describes the format). Only changes are
// written: a call that got the same answer as the call of its kind before it is "quiet" and is
// counted, not written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos/high_score_file_calls.h"
#include "pc/host.h"

inline constexpr int RecordingFormatVersion = 1;

// The questions the game asks of the host.
enum class Call : uint8_t {
  KeyPoll,
  KeyRead,
  Clock,
  Date,
  Shifts,
  Insert,
  Memory,
  Resolve,
  Read,
  Lock,
  Replace,
};

// "a poll for a key", for the messages of a replay that departs from its recording.
const char* CallDescription(Call call);

struct RecordingHeader {
  std::string Build;   // the program and its version: a recording plays only on the same
  std::string Commit;  // the source it was built from, for the messages
  std::string Host;    // "sdl" or "headless"
  // How far the run's time moves on with each poll that finds no key and each clock read (ms).
  int TickMs = 0;
  bool Vga = true;
  std::optional<uint32_t> Seed;  // a fixed seed; none seeds from the clock
  std::vector<std::string> Arguments;
};

// What a save of the high-score file wrote and how it went.
struct SaveRecord {
  std::string Path;
  size_t Size = 0;
  uint64_t Hash = 0;  // of the bytes written
  std::optional<uint32_t> Mode;
  bool KeepOld = false;
  std::optional<SaveFailure> Failure;
};

struct RecordedEntry {
  enum class Kind : uint8_t {
    Quiet,     // value quiet calls
    Time,      // the run's time is value ms beyond what the ticks of its calls give
    KeyFound,  // a poll found a key
    Key,       // a key read gave value
    Clock,     // a clock read gave value hundredths since midnight
    Date,      // a date read gave value days since 1970-01-01
    Shifts,    // value 0 or 1
    Insert,    // value 0 or 1
    Memory,    // the free memory was value bytes
    Resolve,   // the high-score file's path is text
    Read,      // a read of the file text gave read
    Lock,      // the lock on text: value is the error, 0 when it was taken
    Replace,   // a save: save
    End,       // the host ended the run with status value, during a call of endCall if any
  };
  RecordedEntry() = default;
  explicit RecordedEntry(Kind k, int64_t v = 0) : Type(k), Value(v) {}

  Kind Type = Kind::Quiet;
  int64_t Value = 0;
  std::string Text;
  HighScoreFileRead Read;
  SaveRecord Save;
  std::optional<Call> EndCall;
};

// The answers of the calls before, one of each kind, against which a call is quiet: the clock in
// hundredths since midnight and the date in days, none before the first.
struct LastAnswers {
  std::optional<int64_t> Clock;
  std::optional<int64_t> Date;
  bool Shifts = false;
  bool Insert = false;
  std::optional<int64_t> Memory;
};

// The call an entry answers; none for the entries that answer nothing (quiet calls, times, end).
std::optional<Call> CallOf(RecordedEntry::Kind kind);

struct Recording {
  RecordingHeader Header;
  std::vector<RecordedEntry> Entries;
};

// The text of the header and of one entry, as lines ending in '\n'. clockBefore is the answer of
// the previous clock entry (0 before the first): clocks are written as differences, which
// compress well.
std::string HeaderText(const RecordingHeader& header);
std::string EntryText(const RecordedEntry& entry, int64_t clockBefore);

// Reads a recording's whole text at once, for tests and tools (a replay reads its file as it goes,
// with the parser of recording_parser.h); on a fault, or a text cut short, error says what and
// where ("line 12: ...").
std::optional<Recording> ParseRecording(const std::string& text, std::string& error);

uint64_t SavedBytesHash(const std::string& bytes);  // 64-bit FNV-1a
