// Shared setup for the high-score tests: a fresh text screen, a host that records what the screen
// showed whenever a key was taken, and a private current directory for "dhigh.duv".
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/fake_host.h"
#include "pc/dos/console_echo.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/cp437.h"
#include "pc/video/video.h"
#include "scores/high_score_file.h"
#include "support/scratch_dir.h"
#include "text/console.h"
#include "text/text_writer.h"

// The screen at the moment a key is read, as the user saw it while deciding to press it.
struct KeySnapshot {
  uint8_t Key = 0;
  int CursorColumn = 0;  // screen cells from 0
  int CursorRow = 0;
  int CursorStart = 0;
  int CursorEnd = 0;
  std::array<uint8_t, TextColumns * TextRows * 2> Text{};

  uint8_t Char(int column, int row) const { return Text[(row * TextColumns + column) * 2]; }
  uint8_t Attr(int column, int row) const { return Text[(row * TextColumns + column) * 2 + 1]; }
};

// Records a snapshot at every key read. The Insert toggle flips when the Insert key's scan code
// is taken, as if it had been pressed just then; holdKeysUntilMs keeps keys back until the clock
// reaches it, and flipInsertAtMs flips the toggle once the clock passes it.
class RecordingHost : public FakeHost {
 public:
  std::vector<KeySnapshot> Reads;
  int64_t HoldKeysUntilMs = 0;
  int64_t FlipInsertAtMs = -1;

  // Keys that the user types only once the program has been waiting a while: a batch arrives
  // after ten polls that found no key, so a screen that first discards waiting keys does not
  // swallow it.
  void TypeLater(const std::string& text) { batches_.push_back(text); }
  // Starts over, also after the host gave up on a screen that waited for ever.
  void DropKeys() {
    Keys.clear();
    batches_.clear();
    idlePolls_ = 0;
    idleForBatch_ = 0;
  }

  bool KeyWaiting() override {
    FlipIfDue();
    if (Ms < HoldKeysUntilMs) {
      ++Ms;
      return false;
    }
    if (Keys.empty() && !batches_.empty() && ++idleForBatch_ >= 10) {
      Type(batches_.front());
      batches_.pop_front();
      idleForBatch_ = 0;
    }
    // A screen still waiting long after the last queued key would wait for ever.
    idlePolls_ = Keys.empty() ? idlePolls_ + 1 : 0;
    if (idlePolls_ > 600000) throw std::runtime_error("RecordingHost: waiting with no key queued");
    return FakeHost::KeyWaiting();
  }
  uint8_t ReadKey() override {
    while (!KeyWaiting()) {
    }
    KeySnapshot s;
    s.Key = Keys.front();
    s.CursorColumn = Video.CursorColumn;
    s.CursorRow = Video.CursorRow;
    s.CursorStart = Video.CursorStart;
    s.CursorEnd = Video.CursorEnd;
    s.Text = Video.Text;
    Reads.push_back(s);
    const uint8_t k = FakeHost::ReadKey();
    if (k == ScanIns && previousWasExtendedPrefix_) Insert = !Insert;
    previousWasExtendedPrefix_ = k == 0 && !previousWasExtendedPrefix_;
    return k;
  }
  TimeOfDay GetTimeOfDay() override {
    FlipIfDue();
    return FakeHost::GetTimeOfDay();
  }

 private:
  void FlipIfDue() {
    if (FlipInsertAtMs >= 0 && Ms >= FlipInsertAtMs) {
      Insert = !Insert;
      FlipInsertAtMs = -1;
    }
  }
  bool previousWasExtendedPrefix_ = false;
  int64_t idlePolls_ = 0;
  int idleForBatch_ = 0;
  std::deque<std::string> batches_;
};

class RecordingHostScope {
 public:
  RecordingHostScope() { SetHost(&Host); }
  ~RecordingHostScope() { SetHost(nullptr); }
  RecordingHost Host;
};

// A fresh text screen, the recording host and a private empty current directory.
class ScoresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // What the screens write is looked at on the screen, not in the test's output.
    SetEchoSink([](std::string_view) {}, false);
    FreshScreen();
    ResetHighScores();
    dir_ = ScratchDir();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    ClearNotedFailure();
    SetEchoSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); },
                false);
    std::filesystem::current_path(previous_);
  }

  RecordingHost& Host() { return fake_.Host; }

  static void FreshScreen() {
    SetVideoMode(TextMode);
    InitTextWriter();
    ResetConsole();
  }

  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    return names;
  }
  std::vector<std::string> SortedFilesInDir() const {
    std::vector<std::string> names = FilesInDir();
    std::sort(names.begin(), names.end());
    return names;
  }
  static constexpr const char* LockFileName = "dhigh.duv.lock";
  static constexpr const char* BackupFileName = "dhigh.duv.bak";

  // A screen row (counted from 0) as the glyphs show it, in UTF-8.
  static std::string Utf8Row(const std::array<uint8_t, TextColumns * TextRows * 2>& text, int row,
                             int column = 0, int length = TextColumns) {
    std::string out;
    for (int c = column; c < column + length; ++c)
      AppendUtf8(out, Cp437ToUnicode(text[(row * TextColumns + c) * 2]));
    return out;
  }
  static std::string Utf8Row(int row, int column = 0, int length = TextColumns) {
    return Utf8Row(Video.Text, row, column, length);
  }

  // A screen row in UTF-8 without its trailing blanks.
  static std::string Line(int row) {
    std::string s = Utf8Row(row);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
  RecordingHostScope fake_;
};
