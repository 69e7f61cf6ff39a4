// Where the headless host's script comes from: a file descriptor as the program runs, or text in
// memory for the tests and the fuzzer, handed out in pieces of chosen sizes as a pipe would.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // Up to capacity bytes into buffer; the count given, 0 at the end, or -1 with why set when
  // reading failed.
  virtual long Read(char* buffer, size_t capacity, std::string& why) = 0;
};

// Reads a file descriptor that someone else owns; a read cut short by a signal is read again.
class FdScriptSource : public ScriptSource {
 public:
  explicit FdScriptSource(int fd) : fd_(fd) {}
  long Read(char* buffer, size_t capacity, std::string& why) override;

 private:
  int fd_;
};

// Text in memory, handed out in pieces whose sizes go round chunkSizes (a 0 counts as 1).
class MemoryScriptSource : public ScriptSource {
 public:
  explicit MemoryScriptSource(std::string_view text, std::vector<size_t> chunkSizes = {})
      : text_(text), chunkSizes_(std::move(chunkSizes)) {}
  long Read(char* buffer, size_t capacity, std::string& why) override;

 private:
  std::string_view text_;
  std::vector<size_t> chunkSizes_;
  size_t at_ = 0;
  size_t reads_ = 0;
};
