// Recordings compared field by field and written whole, for the format's tests and its fuzz
// target: a round trip must find any field that the writer or the reader loses or changes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "replay/recording.h"

inline bool SameHeader(const RecordingHeader& a, const RecordingHeader& b) {
  return a.build == b.build && a.commit == b.commit && a.host == b.host && a.tickMs == b.tickMs &&
         a.vga == b.vga && a.seed == b.seed && a.arguments == b.arguments;
}

inline bool SameFailure(const std::optional<SaveFailure>& a, const std::optional<SaveFailure>& b) {
  if (!a || !b) return !a && !b;
  return a->step == b->step && a->file == b->file && a->error == b->error &&
         a->unnamed == b->unnamed;
}

// Every field, also those an entry of its kind does not use: the reader leaves them as they were.
inline bool SameEntry(const RecordedEntry& a, const RecordedEntry& b) {
  const HighScoreFileRead& r = a.read;
  const HighScoreFileRead& q = b.read;
  const SaveRecord& s = a.save;
  const SaveRecord& t = b.save;
  return a.kind == b.kind && a.value == b.value && a.text == b.text && a.endCall == b.endCall &&
         r.state == q.state && r.bytes == q.bytes && r.cut == q.cut && r.error == q.error &&
         r.directory == q.directory && r.mode == q.mode && s.path == t.path && s.size == t.size &&
         s.hash == t.hash && s.mode == t.mode && s.keepOld == t.keepOld &&
         SameFailure(s.failure, t.failure);
}

// The text a recorder writes for these entries: clocks as differences from the clock before.
inline std::string EntriesText(const std::vector<RecordedEntry>& entries) {
  std::string text;
  int64_t clock = 0;
  for (const RecordedEntry& e : entries) {
    text += EntryText(e, clock);
    if (e.kind == RecordedEntry::Kind::Clock) clock = e.value;
  }
  return text;
}

inline std::string RecordingText(const Recording& recording) {
  return HeaderText(recording.header) + EntriesText(recording.entries);
}
