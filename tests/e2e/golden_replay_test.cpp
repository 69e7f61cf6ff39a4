// The golden replays: runs recorded from the scripts of tests/replays/ (tools/record-golden NAME
// records one again), each played back headless and compared with what it left the last time
// (NAME.expected). DUVO_UPDATE_GOLDEN=1 takes what the replays leave now as their expectations,
// rewriting those that changed. A replay plays only on the version that recorded it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/golden_expectations.h"
#include "e2e/run_duvo.h"
#include "support/case_names.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct GoldenReplay {
  const char* Name;  // tests/replays/NAME.duvrec, .script and .expected
  const char* Shows;
};

void PrintTo(const GoldenReplay& r, std::ostream* os) {
  *os << r.Name << " (" << r.Shows << ")";
}

const GoldenReplay Replays[] = {
    {"title_drops", "the title's 187 drops, then Esc and the farewell"},
    {"two_player_game",
     "line removals, three Nastarovjes, the Yin-Yang, the boss screen, both name entries and the "
     "table saved"},
    {"remapped_keys", "all keys remapped on the title, then a short game with the new ones"},
};

const fs::path ReplayFolder = fs::path(DUVO_SOURCE_DIR) / "tests" / "replays";

bool Updating() {
  const char* v = std::getenv("DUVO_UPDATE_GOLDEN");
  return v != nullptr && std::string(v) == "1";
}

// The replay alone decides the run: no DUVO_ setting of the caller's reaches the program.
std::string WithoutDuvoSettings() {
  std::string unset;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("DUVO_", 0) == 0) unset += " -u " + entry.substr(0, entry.find('='));
  }
  return unset;
}

// Plays the recording with its final dump, sound and saved table in the build's golden/NAME/,
// which stays for a look until the next run.
DuvoRun Replay(const GoldenReplay& r) {
  DuvoRun run;
  run.Dir = fs::path(DUVO_GOLDEN_DIR) / r.Name;
  fs::remove_all(run.Dir);
  fs::create_directories(run.Dir);
  const std::string command =
      "cd '" + run.Dir.string() + "' && env -u DISPLAY" + WithoutDuvoSettings() +
      " DUVO_BACKEND=headless DUVO_DUMP=. DUVO_WAV=sound.wav DUVO_REPLAY='" +
      (ReplayFolder / (std::string(r.Name) + ".duvrec")).string() +
      "' '" DUVO_BINARY "' >stdout 2>stderr";
  const int raw = std::system(command.c_str());
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = Slurp(run.Dir / "stdout");
  run.Err = Slurp(run.Dir / "stderr");
  return run;
}

// The replay's own line when its course departed from the recording, or when it could not be
// played at all; empty otherwise.
std::string ReplayReport(const DuvoRun& run) {
  std::istringstream err(run.Err);
  std::string report;
  for (std::string line; std::getline(err, line);)
    if (line.rfind("duvo: replay ", 0) == 0) report += line + "\n";
  return report;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// Written beside and renamed over the old file: a test stopped halfway leaves the old one whole.
// Empty when it worked, else what went wrong.
std::string WriteExpectations(const fs::path& path, const std::string& text) {
  const fs::path temporary = path.string() + "." + std::to_string(::getpid()) + ".tmp";
  std::ofstream out(temporary, std::ios::binary);
  out << text;
  out.close();
  std::error_code error;
  if (out) fs::rename(temporary, path, error);
  if (out && !error) return "";
  fs::remove(temporary, error);
  return "cannot write " + path.string();
}

class GoldenReplayTest : public ::testing::TestWithParam<GoldenReplay> {};

TEST_P(GoldenReplayTest, LeavesWhatItLeftBefore) {
  const GoldenReplay& r = GetParam();
  const fs::path expectedPath = ReplayFolder / (std::string(r.Name) + ".expected");
  const DuvoRun run = Replay(r);
  const std::string where = "The replay's files are in " + run.Dir.string() + ".\n";
  const std::string rerecord = "Record it again with tools/record-golden " + std::string(r.Name) +
                               " (see README.md, \"Golden replays\").\n";
  const std::string report = ReplayReport(run);
  ASSERT_TRUE(report.empty()) << r.Name << ".duvrec did not play as recorded:\n"
                              << report << where << rerecord;

  const GoldenExpectations actual = ExpectationsOf(run.Dir, run.Status);
  const bool known = fs::exists(expectedPath);
  const std::vector<std::string> changes =
      known ? Differences(ParseExpectations(Slurp(expectedPath)), actual)
            : std::vector<std::string>{"no expectations yet"};
  if (Updating()) {
    if (changes.empty()) return;
    const std::string failure = WriteExpectations(expectedPath, ExpectationsText(actual, r.Name));
    ASSERT_EQ(failure, "");
    // ctest shows the output of failed tests only: make test prints this file after its run.
    const std::string note = "golden replay " + std::string(r.Name) + ": " + expectedPath.string() +
                             " rewritten:\n" + Joined(changes);
    std::ofstream(run.Dir / "rewritten.txt") << note;
    std::printf("%s", note.c_str());
    std::fflush(stdout);
    return;
  }
  const std::string err = run.Err.empty() ? "" : "Its standard error:\n" + run.Err;
  EXPECT_TRUE(changes.empty()) << r.Name << " (" << r.Shows << ") left something else:\n"
                               << Joined(changes) << where << err
                               << "DUVO_UPDATE_GOLDEN=1 make test takes them as the new "
                               << "expectations.\n";
}

INSTANTIATE_TEST_SUITE_P(GoldenReplays, GoldenReplayTest, ::testing::ValuesIn(Replays),
                         CaseName<GoldenReplay>);

// A recording that no case plays would never be checked; a case needs its script to be recorded
// again.
TEST(GoldenReplays, EveryRecordingHasACaseAndEveryCaseItsFiles) {
  std::vector<std::string> cases;
  for (const GoldenReplay& r : Replays) {
    cases.push_back(r.Name);
    for (const char* ending : {".duvrec", ".script", ".expected"})
      EXPECT_TRUE(fs::exists(ReplayFolder / (std::string(r.Name) + ending))) << r.Name << ending;
  }
  for (const fs::directory_entry& file : fs::directory_iterator(ReplayFolder)) {
    if (file.path().extension() != ".duvrec") continue;
    const std::string name = file.path().stem().string();
    EXPECT_NE(std::find(cases.begin(), cases.end(), name), cases.end())
        << file.path() << " has no case in the table of golden replays";
  }
}

}  // namespace
