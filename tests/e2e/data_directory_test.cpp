// The folder of the game's files through the real program: the current directory for a start from
// a terminal, the user's data directory for DUVO_DIR=xdg (the desktop entry's start).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "e2e/run_duvo.h"
#include "support/high_score_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// A game whose save writes the default table: nobody took a place.
const std::string GameThatSaves =
    PlayAGame + "key x\nwait 20\nkey Enter\nwait 20\nkey Enter\nwait 20\n";

// Starts the program in start/ with XDG_DATA_HOME at data/ and HOME at home/ of the scratch
// folder; the script is given by its absolute path. extra holds further variables.
class DataDirectoryRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"start", "home", "out"}) fs::create_directories(ScratchDir() / dir);
  }

  DuvoRun Run(const std::string& script, const std::string& extra) {
    DuvoRun run;
    run.Dir = ScratchDir() / "start";
    const fs::path out = ScratchDir() / "out";
    { std::ofstream(out / "script") << script; }
    const std::string command =
        "cd '" + run.Dir.string() + "' && env -u DISPLAY DUVO_BACKEND=headless DUVO_SCRIPT='" +
        (out / "script").string() + "' XDG_DATA_HOME='" + Data().string() + "' HOME='" +
        (ScratchDir() / "home").string() + "' " + extra + " '" DUVO_BINARY "' >'" +
        (out / "stdout").string() + "' 2>'" + (out / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = Slurp(out / "stdout");
    run.Err = Slurp(out / "stderr");
    return run;
  }

  static fs::path Data() { return ScratchDir() / "data" / "deeper"; }

  static std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
      names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(DataDirectoryRuns, XdgKeepsTheTableInTheDataDirectoryMadeWithItsParents) {
  const DuvoRun run = Run(GameThatSaves, "DUVO_DIR=xdg");
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(Slurp(Data() / "duvo" / "dhigh.duv"), DefaultTable());
  EXPECT_TRUE(fs::exists(Data() / "duvo" / "dhigh.duv.lock"));
  EXPECT_EQ(Entries(run.Dir), std::set<std::string>{}) << "nothing is left where it started";
  EXPECT_EQ(Entries(ScratchDir() / "home"), std::set<std::string>{});
}

TEST_F(DataDirectoryRuns, ATerminalStartKeepsTheTableInTheCurrentDirectory) {
  for (const char* setting : {"", "DUVO_DIR=cwd"}) {
    SCOPED_TRACE(setting);
    fs::remove_all(ScratchDir() / "data");
    fs::remove_all(ScratchDir() / "start");
    fs::create_directories(ScratchDir() / "start");
    const DuvoRun run = Run(GameThatSaves, setting);
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(run.File("dhigh.duv"), DefaultTable());
    EXPECT_FALSE(fs::exists(ScratchDir() / "data")) << "the data directory was made";
  }
}

TEST_F(DataDirectoryRuns, AFolderThatCannotBeMadeEndsTheStartWithOneLine) {
  fs::create_directories(ScratchDir() / "data");
  std::ofstream(Data()) << "a file where the folder should be";
  const DuvoRun run = Run("", "DUVO_DIR=xdg");
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "duvo: cannot make the directory " + Data().string() + ": File exists\n");
  EXPECT_EQ(run.Out, "") << "the program did not start";
}

}  // namespace
