// The headless host's script read from a source one command at a time, so that a script of any
// length, or one that never ends, takes no more memory than its longest line.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "hosts/headless/script.h"
#include "hosts/headless/script_source.h"

// A longer line is a bad line; no script needs one, and a source without line feeds must not fill
// the memory.
inline constexpr size_t MaxScriptLineBytes = 64 * 1024;
// How much of a bad line its report shows.
inline constexpr size_t ShownBadLineCharacters = 200;

class ScriptReader {
 public:
  enum class Stop { None, End, BadLine, ReadFailed };

  explicit ScriptReader(ScriptSource& source);

  // The next command into cmd; false when the reading stopped, for good: at the end of the script,
  // at a bad line or when the source failed. Error() then says why in one line.
  bool Next(ScriptCommand& cmd);
  Stop Stopped() const { return stop_; }
  // "line N: "LINE": PROBLEM" at a bad line, the source's reason when it failed, else empty.
  const std::string& Error() const { return error_; }
  // What the reader holds of the script at most: the line it is on and its buffer.
  size_t HeldBytes() const { return line_.capacity() + buffer_.size(); }

 private:
  bool NextLine();
  bool Refill();
  void StopAtBadLine(const std::string& problem);

  ScriptSource& source_;
  std::array<char, 4096> buffer_{};
  size_t begin_ = 0;  // the bytes of buffer_ not yet taken
  size_t end_ = 0;
  bool sourceEnded_ = false;
  std::string line_;
  int number_ = 0;
  Stop stop_ = Stop::None;
  std::string error_;
};

// A whole script in memory, read as above.
struct ParsedScript {
  std::vector<ScriptCommand> Commands;
  std::string Error;  // "line N: ...", empty when the script is good
};

ParsedScript ParseScript(const std::string& text);
