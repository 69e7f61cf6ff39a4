// duvo --help and duvo --version through the real program as a shell starts it: no host chosen
// and no display, so that a window it tried to open would fail the run; the game's own command
// line beside them stays as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/run_duvo.h"
#include "hosts/common/settings_table.h"
#include "replay/build_identity.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// In a folder of its own with a home that holds a bad settings file, and a bad setting besides:
// neither may stand in the way.
DuvoRun RunAsAShellDoes(const std::string& args) {
  DuvoRun run;
  run.Dir = NewScratchDir("shell");
  const fs::path home = run.Dir / "home";
  fs::create_directories(home / ".config" / "duvo");
  { std::ofstream(home / ".config" / "duvo" / "duvo.conf") << "DUVO_SCALE=huge\n"; }
  const std::string command = "cd '" + run.Dir.string() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
                              " -u DUVO_BACKEND -u XDG_CONFIG_HOME HOME='" +
                              home.string() + "' DUVO_VOLUME=loud '" DUVO_BINARY "' " + args +
                              " >stdout 2>stderr </dev/null";
  const int raw = std::system(command.c_str());
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = Slurp(run.Dir / "stdout");
  run.Err = Slurp(run.Dir / "stderr");
  return run;
}

TEST(ProgramOptions, HelpIsEnglishOnStandardOutputWithStatusZeroAndNoWindow) {
  const DuvoRun run = RunAsAShellDoes("--help");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out.rfind("Usage: duvo [/h]\n       duvo --help | --version\n", 0), 0u) << run.Out;
  for (const char* line : {"\n  /h ", "\n  --help ", "\n  --version ", "duvo.conf", "man 6 duvo"})
    EXPECT_NE(run.Out.find(line), std::string::npos) << line << " in\n" << run.Out;
  for (const SettingRow& row : SettingsTable)
    EXPECT_NE(run.Out.find(std::string(" ") + row.Name), std::string::npos) << row.Name;
  for (char c : run.Out) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int{c};
  std::size_t longest = 0;
  for (std::size_t at = 0, end; at < run.Out.size(); at = end + 1) {
    end = run.Out.find('\n', at);
    longest = std::max(longest, end - at);
  }
  EXPECT_LE(longest, 80u) << "a terminal's width";
  EXPECT_EQ(run.Out.back(), '\n');
}

TEST(ProgramOptions, VersionNamesTheProgramItsVersionItsLicenceAndItsSource) {
  const DuvoRun run = RunAsAShellDoes("--version");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(run.Out, std::string("duvo " DUVO_VERSION "\n") +
                         "Licence: GNU GPL version 2, with NO WARRANTY; source: commit " +
                         BuildCommit() + "\n");
  EXPECT_EQ(BuildName(), "duvo " DUVO_VERSION) << "the version a recording carries";
}

// Everything but the two options alone goes to the game, which refuses it as it always did (and
// ends with status 0 without a window, as the game does). These come before the settings are
// read, so the bad setting is the answer here, which shows that the game's path was taken.
TEST(ProgramOptions, EveryOtherCommandLineIsTheGames) {
  for (const char* args : {"-h", "--HELP", "--help=1", "--versions", "--help --version",
                           "--help /h", "/h --help", "help"}) {
    SCOPED_TRACE(args);
    const DuvoRun run = RunAsAShellDoes(args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("bad setting DUVO_SCALE=\"huge\""), std::string::npos) << run.Err;
  }
  for (const auto& [args, complaint] :
       {std::pair<const char*, const char*>{"--HELP", "-> Falscher Parameter !"},
        {"-h", "-> Falscher Parameter !"},
        {"--help /h", "-> Zu viele Parameter !"},
        {"--version --help", "-> Zu viele Parameter !"}}) {
    SCOPED_TRACE(args);
    const DuvoRun run = RunDuvo("", args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(run.Out.find(complaint), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("Aufruf: DUVO [/h]"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("Usage"), std::string::npos) << run.Out;
  }
}

}  // namespace
