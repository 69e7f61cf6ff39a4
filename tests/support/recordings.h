// Recordings compared field by field and written whole, for the format's tests and its fuzz
// target: a round trip must find any field that the writer or the reader loses or changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "replay/recording.h"
#include "replay/recording_file.h"

inline bool SameHeader(const RecordingHeader& a, const RecordingHeader& b) {
  return a.Build == b.Build && a.Commit == b.Commit && a.Host == b.Host && a.TickMs == b.TickMs &&
         a.Vga == b.Vga && a.Seed == b.Seed && a.Arguments == b.Arguments;
}

inline bool SameFailure(const std::optional<SaveFailure>& a, const std::optional<SaveFailure>& b) {
  if (!a || !b) return !a && !b;
  return a->Step == b->Step && a->File == b->File && a->Error == b->Error &&
         a->Unnamed == b->Unnamed;
}

// Every field, also those an entry of its kind does not use: the reader leaves them as they were.
inline bool SameEntry(const RecordedEntry& a, const RecordedEntry& b) {
  const HighScoreFileRead& r = a.Read;
  const HighScoreFileRead& q = b.Read;
  const SaveRecord& s = a.Save;
  const SaveRecord& t = b.Save;
  return a.Type == b.Type && a.Value == b.Value && a.Text == b.Text && a.EndCall == b.EndCall &&
         r.State == q.State && r.Bytes == q.Bytes && r.Cut == q.Cut && r.Error == q.Error &&
         r.Directory == q.Directory && r.Mode == q.Mode && s.Path == t.Path && s.Size == t.Size &&
         s.Hash == t.Hash && s.Mode == t.Mode && s.KeepOld == t.KeepOld &&
         SameFailure(s.Failure, t.Failure);
}

// The text a recorder writes for these entries: clocks as differences from the clock before.
inline std::string EntriesText(const std::vector<RecordedEntry>& entries) {
  std::string text;
  int64_t clock = 0;
  for (const RecordedEntry& e : entries) {
    text += EntryText(e, clock);
    if (e.Type == RecordedEntry::Kind::Clock) clock = e.Value;
  }
  return text;
}

inline std::string RecordingText(const Recording& recording) {
  return HeaderText(recording.Header) + EntriesText(recording.Entries);
}

// A recording's file read as a replay takes it, entry by entry, into memory: the header and the
// entries up to the end, or up to where it was cut short (then cut is set and error says where).
inline std::optional<Recording> ReadRecordingBack(const std::string& path, std::string& error,
                                                  bool* cut = nullptr) {
  RecordingFileReader file;
  if (!file.Open(path, error)) return std::nullopt;
  Recording recording;
  recording.Header = file.Header();
  while (const RecordedEntry* e = file.Next()) recording.Entries.push_back(*e);
  if (cut != nullptr) *cut = file.Cut();
  error = file.Stopped();
  if (!error.empty() && !file.Cut()) return std::nullopt;
  return recording;
}
