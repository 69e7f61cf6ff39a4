// Runs the real program through the headless host in a directory of its own, if asked under
// strace, which records the file system calls it makes and can stop or fail any one of them.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/high_score_files.h"
#include "support/scratch_dir.h"

namespace fault_run {

namespace fs = std::filesystem;

// After a game over NegativeTable: both players type a name, player 2's screen saves; a report
// of a failed save would be up by the dump, and the key after it closes it.
inline std::string NamesAfterAGame(const std::string& first, const std::string& second) {
  return PlayAGame + "type " + first + "\nkey Enter\nkey Enter\nwait 20\ntype " + second +
         "\nkey Enter\nwait 20\ndump report\nkey x\nwait 20\nkey Enter\nwait 20\n";
}

inline std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The temporary file of a save, whichever process made it and however many it found taken.
inline bool IsTemporaryName(const std::string& name) {
  static const std::regex temporary("dhigh\\.duv\\.[0-9]+(\\.[0-9]+)?\\.tmp");
  return std::regex_match(name, temporary);
}

// Temporary file names with N for the process id, so that two runs compare equal.
inline std::string WithoutPid(const std::string& text) {
  static const std::regex temporary("dhigh\\.duv\\.[0-9]+(\\.[0-9]+)?\\.tmp");
  return std::regex_replace(text, temporary, "dhigh.duv.N.tmp");
}

// Names what a file holds among the tables it may hold, so that a failure says it in a word.
inline std::string Which(
    const std::optional<std::string>& file,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& tables) {
  for (const auto& [name, table] : tables)
    if (file == table) return name;
  return file ? "another file of " + std::to_string(file->size()) + " bytes" : "no file";
}

struct Outcome {
  bool Killed = false;  // ended by SIGKILL
  int ExitCode = -1;    // when it ended by itself
  int Signal = 0;       // when a signal ended it
  std::string Err;      // standard error, process ids removed
};

inline Outcome OutcomeOf(int raw, const std::string& err) {
  Outcome o;
  if (WIFEXITED(raw)) o.ExitCode = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) {
    o.Signal = WTERMSIG(raw);
    o.Killed = o.Signal == SIGKILL;
  }
  o.Err = WithoutPid(err);
  return o;
}

// One traced system call: its name and its text up to the result, process id removed.
struct Call {
  std::string Name;
  std::string Text;
  bool Injected = false;  // strace made it fail
};

// The calls strace follows: those that look at, open, read, write, flush, close, link, rename,
// remove and lock files.
inline const std::string TracedCalls =
    "/^(open|openat|read|write|fsync|fdatasync|fchmod|close|rename|renameat|renameat2|unlink|"
    "unlinkat|link|linkat|flock|stat|lstat|fstat|newfstatat|statx|readlink|readlinkat)$";

// DUVO_FAULTS_LONG=1 asks for the long runs.
inline bool LongRun() {
  const char* value = std::getenv("DUVO_FAULTS_LONG");
  return value != nullptr && *value != '\0' && *value != '0';
}

inline bool StraceUsable() {
  return std::system("strace -f -o /dev/null true >/dev/null 2>&1") == 0;
}

// setarch's prefix that runs a program without address space randomisation, where the machine
// allows it: a sanitizer build writes addresses of its own into the trace (its checks of dynamic
// types probe memory through a pipe), and the calls of two runs must compare equal.
inline const std::string& SameAddressesPrefix() {
  static const std::string prefix =
      std::system("setarch \"$(uname -m)\" -R true >/dev/null 2>&1") == 0
          ? "setarch \"$(uname -m)\" -R "
          : "";
  return prefix;
}

class FaultRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    Fresh(std::nullopt);
  }

  // An empty directory but for the file seed, if any.
  void Fresh(const std::optional<std::string>& seed) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (seed) std::ofstream(dir_ / "dhigh.duv", std::ios::binary) << *seed;
  }

  // The command line of one run; its script, standard output and error, screen dumps and the
  // trace go to the folder dump. strace is the injection after -e, empty for tracing only,
  // none for a run without strace.
  // prefix goes before strace (a namespace of its own, for instance).
  std::string Command(const std::string& script, const std::optional<std::string>& strace,
                      const std::string& dump = "dump", const std::string& prefix = "") {
    fs::create_directories(dir_ / dump);
    { std::ofstream(dir_ / dump / "script") << script; }
    std::string command = "cd '" + dir_.string() +
                          "' && exec env -u DISPLAY DUVO_BACKEND=headless DUVO_SCRIPT=" + dump +
                          "/script DUVO_DUMP=" + dump + " DUVO_TIME=2024-03-05T10:00:00 " +
                          // The leak checker of a sanitizer build cannot work under a tracer.
                          "ASAN_OPTIONS=detect_leaks=0 " + prefix + " " + SameAddressesPrefix();
    if (strace) {
      command += "strace -f -o " + dump + "/trace -e trace='" + TracedCalls + "' ";
      if (!strace->empty()) command += "-e inject=" + *strace + " ";
    }
    return command + "'" DUVO_BINARY "' >" + dump + "/stdout 2>" + dump + "/stderr";
  }

  Outcome Run(const std::string& script, const std::optional<std::string>& strace,
              const std::string& dump = "dump") {
    const int raw = std::system(Command(script, strace, dump).c_str());
    return OutcomeOf(raw, Slurp(dir_ / dump / "stderr"));
  }

  std::vector<Call> Trace(const std::string& dump = "dump") {
    std::vector<Call> calls;
    std::istringstream lines(Slurp(dir_ / dump / "trace"));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t begin = line.find_first_not_of("0123456789 ");
      if (begin == std::string::npos || line.compare(begin, 3, "+++") == 0 ||
          line.compare(begin, 3, "---") == 0)
        continue;
      Call call;
      const size_t paren = line.find('(', begin);
      const size_t result = line.rfind(" = ");
      if (paren == std::string::npos || result == std::string::npos) continue;
      call.Name = line.substr(begin, paren - begin);
      call.Text = WithoutPid(line.substr(begin, result - begin));
      call.Injected = line.find("(INJECTED)", result) != std::string::npos;
      calls.push_back(call);
    }
    return calls;
  }

  // How many calls of the same name up to and including calls[i]: strace's count for when=.
  static int Occurrence(const std::vector<Call>& calls, size_t i) {
    return static_cast<int>(std::count_if(calls.begin(), calls.begin() + static_cast<long>(i) + 1,
                                          [&](const Call& c) { return c.Name == calls[i].Name; }));
  }

  // The first call from index from whose text begins with prefix.
  static size_t Find(const std::vector<Call>& calls, const std::string& prefix, size_t from = 0) {
    for (size_t i = from; i < calls.size(); ++i)
      if (calls[i].Text.compare(0, prefix.size(), prefix) == 0) return i;
    return calls.size();
  }

  bool HasFile() const { return fs::exists(dir_ / "dhigh.duv"); }
  std::string File() const { return Slurp(dir_ / "dhigh.duv"); }

  // The names in the directory, sorted.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Row (counted from 1) of a text dump, without its trailing blanks.
  std::string Row(const std::string& name, int row, const std::string& dump = "dump") const {
    std::istringstream lines(Slurp(dir_ / dump / (name + ".txt")));
    std::string line;
    for (int i = 0; i < row; ++i) std::getline(lines, line);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }

  fs::path dir_;
};

}  // namespace fault_run
