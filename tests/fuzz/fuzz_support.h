// What the fuzz targets share: a property that fails aborts with a message, so that libFuzzer
// keeps the input that broke it; a keyboard fed from the fuzzer's bytes; a fresh text screen.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/dos/console_echo.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/video.h"
#include "support/fake_host.h"
#include "text/console.h"
#include "text/text_writer.h"

// Straight to the descriptor: a target may have set stderr aside to catch what the program writes.
[[noreturn]] inline void FuzzFailure(const char* file, int line, const char* condition,
                                     const std::string& message) {
  dprintf(STDERR_FILENO, "%s:%d: property broken: %s\n  %s\n", file, line, condition,
          message.c_str());
  std::abort();
}

#define FUZZ_CHECK(condition, message)                                      \
  do {                                                                      \
    if (!(condition)) FuzzFailure(__FILE__, __LINE__, #condition, message); \
  } while (false)

// The keyboard of a target: the fuzzer's bytes as keys, as the PC delivers them (0 announces an
// extended key whose scan code is the next byte). The Insert toggle flips when the Insert key's
// scan code is read, as if it had been pressed just then. beforeEachKey runs whenever the program
// takes a key, when the screen must show what the user decides on.
class FuzzKeyboard : public FakeHost {
 public:
  std::function<void()> beforeEachKey;

  // Queues the bytes and then leaveKey. A lone extended-key prefix at the very end is dropped, so
  // that leaveKey is read as a key of its own and not as a scan code.
  void QueueKeys(std::string_view bytes, uint8_t leaveKey) {
    bool prefix = false;
    for (const char byte : bytes) {
      const auto k = static_cast<uint8_t>(byte);
      Keys.push_back(k);
      prefix = k == 0 && !prefix;
    }
    if (prefix) Keys.pop_back();
    Keys.push_back(leaveKey);
  }

  bool KeyWaiting() override {
    // The program must never wait for a key after the one that leaves.
    idlePolls_ = Keys.empty() ? idlePolls_ + 1 : 0;
    FUZZ_CHECK(idlePolls_ < 100000, "the program waits for a key after the leaving key");
    return FakeHost::KeyWaiting();
  }

  uint8_t ReadKey() override {
    FUZZ_CHECK(!Keys.empty(), "the program reads a key after the leaving key");
    if (beforeEachKey) beforeEachKey();
    const uint8_t k = FakeHost::ReadKey();
    if (k == ScanIns && previousWasPrefix_) Insert = !Insert;
    previousWasPrefix_ = k == 0 && !previousWasPrefix_;
    return k;
  }

 private:
  bool previousWasPrefix_ = false;
  int idlePolls_ = 0;
};

class FuzzKeyboardScope {
 public:
  FuzzKeyboardScope() { SetHost(&Host); }
  ~FuzzKeyboardScope() { SetHost(nullptr); }
  FuzzKeyboardScope(const FuzzKeyboardScope&) = delete;
  FuzzKeyboardScope& operator=(const FuzzKeyboardScope&) = delete;
  FuzzKeyboard Host;
};

// Nothing of what the targets write goes to the terminal.
inline void MuteConsoleEcho() {
  SetEchoSink([](std::string_view) {}, false);
}

// The colour text screen, blank, with the console and the text writer as at program start.
inline void FreshTextScreen() {
  SetVideoMode(TextMode);
  ResetConsole();
  InitTextWriter();
}

// Reads the bytes of a fuzz input from the front.
class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(data_ + at_), size_ - at_};
  }
  std::string_view Take(size_t n) {
    n = std::min(n, size_ - at_);
    const std::string_view taken(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return taken;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A screen cell for messages: column and row counted from 0.
inline std::string CellName(int index) {
  return "cell (" + std::to_string(index % TextColumns) + ", " +
         std::to_string(index / TextColumns) + ")";
}

using TextCells = std::array<uint8_t, TextColumns * TextRows * 2>;

// The first cell from first up to (not including) end that differs between the two screens, or
// -1. Whole runs are compared at once: the targets look at most of the screen at every key.
inline int FirstChangedCell(const TextCells& a, const TextCells& b, int first, int end) {
  if (first >= end || std::memcmp(a.data() + first * 2, b.data() + first * 2,
                                  static_cast<size_t>(end - first) * 2) == 0)
    return -1;
  for (int i = first; i < end; ++i)
    if (a[i * 2] != b[i * 2] || a[i * 2 + 1] != b[i * 2 + 1]) return i;
  return -1;
}

using CellRuns = std::vector<std::pair<int, int>>;  // [first, end) in cells, row after row

// The runs of the cells for which inside(column, row) is false.
template <typename InsideFunction>
CellRuns RunsOutside(InsideFunction inside) {
  CellRuns runs;
  for (int i = 0; i < TextColumns * TextRows; ++i) {
    if (inside(i % TextColumns, i / TextColumns)) continue;
    if (!runs.empty() && runs.back().second == i)
      ++runs.back().second;
    else
      runs.push_back({i, i + 1});
  }
  return runs;
}

// The first cell of the runs that differs between the two screens, or -1.
inline int FirstChangedCell(const TextCells& a, const TextCells& b, const CellRuns& runs) {
  for (const auto& [first, end] : runs) {
    const int changed = FirstChangedCell(a, b, first, end);
    if (changed >= 0) return changed;
  }
  return -1;
}
