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
  const char* name;  // tests/replays/NAME.duvrec, .script and .expected
  const char* shows;
};

void PrintTo(const GoldenReplay& r, std::ostream* os) {
  *os << r.name << " (" << r.shows << ")";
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
  run.dir = fs::path(DUVO_GOLDEN_DIR) / r.name;
  fs::remove_all(run.dir);
  fs::create_directories(run.dir);
  const std::string command =
      "cd '" + run.dir.string() + "' && env -u DISPLAY" + WithoutDuvoSettings() +
      " DUVO_BACKEND=headless DUVO_DUMP=. DUVO_WAV=sound.wav DUVO_REPLAY='" +
      (ReplayFolder / (std::string(r.name) + ".duvrec")).string() +
      "' '" DUVO_BINARY "' >stdout 2>stderr";
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = Slurp(run.dir / "stdout");
  run.err = Slurp(run.dir / "stderr");
  return run;
}

// The replay's own line when its course departed from the recording, or when it could not be
// played at all; empty otherwise.
std::string ReplayReport(const DuvoRun& run) {
  std::istringstream err(run.err);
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
  const fs::path expectedPath = ReplayFolder / (std::string(r.name) + ".expected");
  const DuvoRun run = Replay(r);
  const std::string where = "The replay's files are in " + run.dir.string() + ".\n";
  const std::string rerecord = "Record it again with tools/record-golden " + std::string(r.name) +
                               " (see README.md, \"Golden replays\").\n";
  const std::string report = ReplayReport(run);
  ASSERT_TRUE(report.empty()) << r.name << ".duvrec did not play as recorded:\n"
                              << report << where << rerecord;

  const GoldenExpectations actual = ExpectationsOf(run.dir, run.status);
  const bool known = fs::exists(expectedPath);
  const std::vector<std::string> changes =
      known ? Differences(ParseExpectations(Slurp(expectedPath)), actual)
            : std::vector<std::string>{"no expectations yet"};
  if (Updating()) {
    if (changes.empty()) return;
    const std::string failure = WriteExpectations(expectedPath, ExpectationsText(actual, r.name));
    ASSERT_EQ(failure, "");
    // ctest shows the output of failed tests only: make test prints this file after its run.
    const std::string note = "golden replay " + std::string(r.name) + ": " + expectedPath.string() +
                             " rewritten:\n" + Joined(changes);
    std::ofstream(run.dir / "rewritten.txt") << note;
    std::printf("%s", note.c_str());
    std::fflush(stdout);
    return;
  }
  const std::string err = run.err.empty() ? "" : "Its standard error:\n" + run.err;
  EXPECT_TRUE(changes.empty()) << r.name << " (" << r.shows << ") left something else:\n"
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
    cases.push_back(r.name);
    for (const char* ending : {".duvrec", ".script", ".expected"})
      EXPECT_TRUE(fs::exists(ReplayFolder / (std::string(r.name) + ending))) << r.name << ending;
  }
  for (const fs::directory_entry& file : fs::directory_iterator(ReplayFolder)) {
    if (file.path().extension() != ".duvrec") continue;
    const std::string name = file.path().stem().string();
    EXPECT_NE(std::find(cases.begin(), cases.end(), name), cases.end())
        << file.path() << " has no case in the table of golden replays";
  }
}

}  // namespace
