// Where a recorder's text goes as the run goes: a file on disk, the followers of a match on the
// network, or both. The recorder decides what is written; the sink decides how soon it leaves.
#pragma once

#include <chrono>
#include <string>

class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  virtual void Write(const std::string& text) = 0;
  // What was written so far goes on (to the disk, to the followers), so that a run that is killed
  // keeps it.
  virtual void Flush() = 0;
  // Everything written goes on, and the sink is done; false with error (one line) when some of it
  // did not.
  virtual bool Close(std::string& error) = 0;
  // How long written text may wait before the recorder flushes it.
  virtual std::chrono::milliseconds FlushEvery() const = 0;
  // Whether a key the game has read is flushed at the game's next call: the followers of a match
  // see a key's effect at once, a file needs no such haste.
  virtual bool FlushAfterKey() const { return false; }
};
