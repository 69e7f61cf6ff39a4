// Where a replay takes its recording's entries from, one at a time: its file, read as the replay
// goes, or a recording in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "replay/recording.h"

class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // The next entry, nullptr when there is none: after the recording's end, or where it stops
  // before its end (Stopped() says why).
  virtual const RecordedEntry* Next() = 0;
  // Why the entries stop before the recording's end, as one line: where it was cut short, or what
  // went wrong reading it; empty when nothing stopped them.
  virtual std::string Stopped() const = 0;
};

std::unique_ptr<EntrySource> EntriesInMemory(std::vector<RecordedEntry> entries);
