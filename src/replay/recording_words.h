// The words of a recording's text, shared by its writer and its reader: the entries' first words,
// the calls' names, and the words of a read's state and of a failed save's step.
#pragma once

#include <array>
#include <string_view>

#include "pc/dos/high_score_file_calls.h"
#include "replay/recording.h"

inline constexpr std::string_view RecordingMagic = "DUVO-REPLAY";

struct EntryWord {
  RecordedEntry::Kind Kind;
  const char* Word;
};
inline constexpr std::array<EntryWord, 14> EntryWords = {{
    {RecordedEntry::Kind::Quiet, "quiet"},
    {RecordedEntry::Kind::Time, "time"},
    {RecordedEntry::Kind::KeyFound, "found"},
    {RecordedEntry::Kind::Key, "key"},
    {RecordedEntry::Kind::Clock, "clock"},
    {RecordedEntry::Kind::Date, "date"},
    {RecordedEntry::Kind::Shifts, "shifts"},
    {RecordedEntry::Kind::Insert, "insert"},
    {RecordedEntry::Kind::Memory, "memory"},
    {RecordedEntry::Kind::Resolve, "resolve"},
    {RecordedEntry::Kind::Read, "read"},
    {RecordedEntry::Kind::Lock, "lock"},
    {RecordedEntry::Kind::Replace, "save"},
    {RecordedEntry::Kind::End, "end"},
}};

struct CallName {
  Call Which;
  const char* Word;
  const char* Description;
};
inline constexpr std::array<CallName, 11> CallNames = {{
    {Call::KeyPoll, "poll", "a poll for a key"},
    {Call::KeyRead, "key", "a key read"},
    {Call::Clock, "clock", "a clock read"},
    {Call::Date, "date", "a date read"},
    {Call::Shifts, "shifts", "a look at the Shift keys"},
    {Call::Insert, "insert", "a look at the Insert state"},
    {Call::Memory, "memory", "the free memory"},
    {Call::Resolve, "resolve", "the table file's path"},
    {Call::Read, "read", "a read of the table file"},
    {Call::Lock, "lock", "the table file's lock"},
    {Call::Replace, "save", "a save of the table file"},
}};

// In the order of HighScoreFileState and of SaveStep. A save's answer never fails at locking (the
// game takes the lock before it asks), but every step has its word, so that none is written out
// of the table's bounds.
inline constexpr std::array<const char*, 4> StateWords = {"missing", "read", "unreadable",
                                                          "notregular"};
inline constexpr std::array<const char*, 9> StepWords = {"creating", "writing",   "flushing",
                                                         "naming",   "closing",   "keeping",
                                                         "renaming", "replacing", "locking"};
static_assert(StepWords.size() == static_cast<size_t>(SaveStep::Locking) + 1);

inline constexpr char Base64Digits[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
