// The settings file through the real program: the window's start reads the player's file (a bad
// line stops it before any window, so no display is needed to see that it was read), the
// environment overrides it, and a headless run reads none unless DUVO_CONFIG names one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e/run_duvo.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using Environment = std::map<std::string, std::string>;

// Starts the program in start/ of the scratch folder with HOME at home/, nothing of the test's own
// environment that could choose a host, a display or a file, and env on top.
class SettingsFileRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"start", "home", "out"}) fs::create_directories(ScratchDir() / dir);
  }

  static DuvoRun Run(const Environment& env, const std::string& args = "") {
    DuvoRun run;
    run.Dir = ScratchDir() / "start";
    const fs::path out = ScratchDir() / "out";
    std::string command = "cd '" + run.Dir.string() +
                          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
                          " -u DUVO_BACKEND -u DUVO_CONFIG -u XDG_CONFIG_HOME HOME='" +
                          Home().string() + "'";
    for (const auto& [name, value] : env) command += " " + name + "='" + value + "'";
    command += " '" DUVO_BINARY "' " + args + " >'" + (out / "stdout").string() + "' 2>'" +
               (out / "stderr").string() + "'";
    const int raw = std::system(command.c_str());
    run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.Out = Slurp(out / "stdout");
    run.Err = Slurp(out / "stderr");
    return run;
  }

  static fs::path Home() { return ScratchDir() / "home"; }
  static fs::path HomeFile() { return Home() / ".config" / "duvo" / "duvo.conf"; }

  static void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
};

TEST_F(SettingsFileRuns, TheWindowsStartReadsThePlayersFileAndStopsAtABadLine) {
  Write(HomeFile(), "# mine\nDUVO_SCALE=2\nDUVO_VOLUME=loud\n");
  const DuvoRun run = Run({});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "duvo: " + HomeFile().string() +
                         ":3: bad setting DUVO_VOLUME=\"loud\": accepted a whole number from 0 "
                         "to 100\n");
  EXPECT_EQ(run.Out, "") << "nothing of the game has started";
}

TEST_F(SettingsFileRuns, XdgConfigHomeWhereItIsAbsoluteAndTheHomesFileWhereItIsNot) {
  Write(HomeFile(), "DUVO_SCALE=0\n");
  const fs::path xdg = ScratchDir() / "xdg";
  Write(xdg / "duvo" / "duvo.conf", "\nDUVO_FULLSCREEN=yes\n");
  const struct {
    const char* what;
    Environment env;
    std::string error;
  } cases[] = {
      {"absent",
       {},
       "duvo: " + HomeFile().string() +
           ":1: bad setting DUVO_SCALE=\"0\": accepted a whole number from 1 to 16\n"},
      {"absolute",
       {{"XDG_CONFIG_HOME", xdg.string()}},
       "duvo: " + (xdg / "duvo" / "duvo.conf").string() +
           ":2: bad setting DUVO_FULLSCREEN=\"yes\": accepted 0 or 1\n"},
      // Relative to the start's folder this would be start/xdg; the XDG rules ignore it.
      {"relative",
       {{"XDG_CONFIG_HOME", "../xdg"}},
       "duvo: " + HomeFile().string() +
           ":1: bad setting DUVO_SCALE=\"0\": accepted a whole number from 1 to 16\n"},
      {"empty",
       {{"XDG_CONFIG_HOME", ""}},
       "duvo: " + HomeFile().string() +
           ":1: bad setting DUVO_SCALE=\"0\": accepted a whole number from 1 to 16\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DuvoRun run = Run(c.env);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, c.error);
  }
}

// A window that cannot open (no display here) shows that the start went past the settings.
TEST_F(SettingsFileRuns, NoFileIsNoMessageAndTheEnvironmentIsReadAsBefore) {
  const DuvoRun none = Run({});
  EXPECT_EQ(none.Status, 1) << none.Err;
  EXPECT_EQ(none.Err.rfind("duvo: no window (", 0), 0u) << none.Err;
  const DuvoRun bad = Run({{"DUVO_SCALE", "0"}});
  EXPECT_EQ(bad.Status, 2);
  EXPECT_EQ(bad.Err, "duvo: bad setting DUVO_SCALE=\"0\": accepted a whole number from 1 to 16\n");
}

TEST_F(SettingsFileRuns, TheEnvironmentOverridesTheFileButAFilesBadLineStillCounts) {
  Write(HomeFile(), "DUVO_RENDER=software\nDUVO_SCALE=0\n");
  const DuvoRun run = Run({{"DUVO_SCALE", "1"}});
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err,
            "duvo: " + HomeFile().string() +
                ":2: bad setting DUVO_SCALE=\"0\": accepted a whole number from 1 to 16\n");
  Write(HomeFile(), "DUVO_SCALE=1\nDUVO_RENDER=software\n");
  const DuvoRun good = Run({{"DUVO_SCALE", "0"}});
  EXPECT_EQ(good.Status, 2);
  EXPECT_EQ(good.Err, "duvo: bad setting DUVO_SCALE=\"0\": accepted a whole number from 1 to 16\n")
      << "the variable's value, not the file's, is taken";
}

// Outside checks run headless with whatever home the machine has.
TEST_F(SettingsFileRuns, AHeadlessRunReadsNoFileUnlessOneIsNamed) {
  Write(HomeFile(), "DUVO_SCALE=0\n");
  Write(ScratchDir() / "start" / "script", "dump first\n");
  const DuvoRun headless =
      Run({{"DUVO_BACKEND", "headless"}, {"DUVO_SCRIPT", "script"}, {"DUVO_DUMP", "."}});
  EXPECT_EQ(headless.Status, 3) << headless.Err;
  EXPECT_EQ(headless.Err, "");
  EXPECT_TRUE(headless.Has("first.png"));

  // Named, the file gives the run its script and dump folder; the environment overrides the
  // folder.
  Write(ScratchDir() / "test.conf", "DUVO_SCRIPT=script\nDUVO_DUMP=from-file\n");
  fs::create_directories(ScratchDir() / "start" / "from-file");
  fs::create_directories(ScratchDir() / "start" / "from-env");
  const std::string named = (ScratchDir() / "test.conf").string();
  const DuvoRun fromFile = Run({{"DUVO_BACKEND", "headless"}, {"DUVO_CONFIG", named}});
  EXPECT_EQ(fromFile.Status, 3) << fromFile.Err;
  EXPECT_TRUE(fs::exists(ScratchDir() / "start" / "from-file" / "first.png"));
  const DuvoRun fromEnv =
      Run({{"DUVO_BACKEND", "headless"}, {"DUVO_CONFIG", named}, {"DUVO_DUMP", "from-env"}});
  EXPECT_EQ(fromEnv.Status, 3) << fromEnv.Err;
  EXPECT_TRUE(fs::exists(ScratchDir() / "start" / "from-env" / "first.png"));
  EXPECT_EQ(Slurp(ScratchDir() / "start" / "from-env" / "first.png"),
            Slurp(ScratchDir() / "start" / "from-file" / "first.png"));

  const DuvoRun missing = Run({{"DUVO_BACKEND", "headless"}, {"DUVO_CONFIG", "none.conf"}});
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Err,
            "duvo: cannot read the settings file none.conf: No such file or directory\n");
}

}  // namespace
