// An install under a prefix of its own, as `make install` and the Debian package lay it out: the
// files it holds, and the installed program started far from the source tree and the build,
// with an environment that names neither.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "e2e/run_duvo.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

class InstalledProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new fs::path(fs::temp_directory_path() /
                           ("duvo-InstalledProgram-prefix-" + std::to_string(::getpid())));
    scratch_dir::Remove(*prefix_);
    installStatus_ = Shell("'" DUVO_CMAKE "' --install '" DUVO_BUILD_DIR "' --prefix '" +
                           prefix_->string() + "' >'" + prefix_->string() + ".log' 2>&1");
  }
  static void TearDownTestSuite() {
    scratch_dir::Remove(*prefix_);
    fs::remove(prefix_->string() + ".log");
    delete prefix_;
  }
  void SetUp() override { ASSERT_EQ(installStatus_, 0) << Slurp(prefix_->string() + ".log"); }

  // The program in a folder of the scratch folder with nothing but PATH, HOME and the headless
  // host's settings; relative paths, so that the run's files stay in that folder.
  static int RunIn(const fs::path& dir, const std::string& program, const std::string& script,
                   const std::string& args = "") {
    fs::create_directories(dir / "dump");
    { std::ofstream(dir / "script") << script; }
    return Shell("cd '" + dir.string() + "' && env -i PATH=/usr/bin:/bin HOME='" + dir.string() +
                 "' DUVO_BACKEND=headless DUVO_SCRIPT=script DUVO_DUMP=dump '" + program + "' " +
                 args + " >stdout 2>stderr");
  }

  static fs::path* prefix_;
  static int installStatus_;
};

fs::path* InstalledProgram::prefix_ = nullptr;
int InstalledProgram::installStatus_ = -1;

TEST_F(InstalledProgram, HoldsTheProgramAndWhatADesktopNeedsAndNothingElse) {
  std::set<std::string> expected = {
      "games/duvo",
      "games/duvo-menu",
      "share/applications/duvo.desktop",
      "share/metainfo/io.github.duvo.Duvo.metainfo.xml",
      "share/man/man6/duvo.6.gz",
      "share/man/man6/duvo-menu.6.gz",
      "share/doc/duvo/README.md",
      "share/doc/duvo/copyright",
      "share/doc/duvo/changelog.gz",
  };
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
    expected.insert("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                    "/apps/duvo.png");
  if (fs::exists(fs::path(DUVO_SOURCE_DIR) / "REPLAYS.md"))
    expected.insert("share/doc/duvo/REPLAYS.md");
  EXPECT_EQ(FilesUnder(*prefix_), expected);
  EXPECT_EQ(Slurp(*prefix_ / "share/applications/duvo.desktop"),
            Slurp(fs::path(DUVO_SOURCE_DIR) / "data/duvo.desktop"));
}

// Manual pages and the changelog are gzipped as Debian's rules ask, each the same bytes at every
// build.
TEST_F(InstalledProgram, TheCompressedFilesHaveNoNameOrTime) {
  const struct {
    const char* installed;
    const char* source;
  } files[] = {
      {"share/man/man6/duvo.6.gz", "data/duvo.6"},
      {"share/man/man6/duvo-menu.6.gz", "data/duvo-menu.6"},
      {"share/doc/duvo/changelog.gz", "data/changelog"},
  };
  for (const auto& file : files) {
    const fs::path packed = *prefix_ / file.installed;
    const std::string bytes = Slurp(packed);
    ASSERT_GE(bytes.size(), 10u) << file.installed;
    EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << file.installed << ": gzip";
    EXPECT_EQ(bytes[3], '\0') << file.installed << ": no file name in the header";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << file.installed << ": no time";
    const fs::path unpacked = ScratchDir() / fs::path(file.source).filename();
    ASSERT_EQ(Shell("gzip -dc '" + packed.string() + "' >'" + unpacked.string() + "'"), 0);
    EXPECT_EQ(Slurp(unpacked), Slurp(fs::path(DUVO_SOURCE_DIR) / file.source)) << file.installed;
  }
}

// `man duvo-menu` shows the game's page, as man-db follows the launcher's include.
TEST_F(InstalledProgram, TheLaunchersManualPageIsTheGames) {
  if (Shell("command -v man >/dev/null") != 0) GTEST_SKIP() << "man (man-db) is missing";
  const fs::path dir = ScratchDir();
  const std::string man = "LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= man -M '" +
                          (*prefix_ / "share/man").string() + "' 6 ";
  ASSERT_EQ(Shell(man + "duvo >'" + (dir / "duvo.txt").string() + "' 2>&1"), 0)
      << Slurp(dir / "duvo.txt");
  ASSERT_EQ(Shell(man + "duvo-menu >'" + (dir / "menu.txt").string() + "' 2>&1"), 0)
      << Slurp(dir / "menu.txt");
  EXPECT_NE(Slurp(dir / "duvo.txt").find("DUVO_DIR"), std::string::npos);
  EXPECT_EQ(Slurp(dir / "menu.txt"), Slurp(dir / "duvo.txt"));
}

TEST_F(InstalledProgram, RunsFromElsewhereAsTheBuiltOneDoes) {
  // The help pages (text mode, the 8x16 font), the title (the pictures, the 8x14 font) and a game.
  const std::string script =
      "wait 10\ndump help\nkey Space\nkey Space\nkey Space\nkey Space\nwait 400\ndump title\n"
      "key Enter\nkey Space\nwait 100\ndump game\n";
  const fs::path installed = ScratchDir() / "installed";
  const fs::path built = ScratchDir() / "built";
  EXPECT_EQ(RunIn(installed, (*prefix_ / "games/duvo").string(), script, "/h"), 3)
      << Slurp(installed / "stderr");
  EXPECT_EQ(RunIn(built, DUVO_BINARY, script, "/h"), 3) << Slurp(built / "stderr");
  for (const char* dump : {"help.txt", "help.png", "title.png", "game.png", "final.png"}) {
    const std::string mine = Slurp(installed / "dump" / dump);
    EXPECT_FALSE(mine.empty()) << dump;
    EXPECT_EQ(mine, Slurp(built / "dump" / dump)) << dump;
  }
  EXPECT_EQ(Slurp(installed / "stdout"), Slurp(built / "stdout"));
}

// The menu's launcher starts the installed program beside it (not one on PATH, which holds neither
// here) with its files in the user's data directory; the program started from a terminal keeps
// them in the current one. A relative DUVO_DUMP shows the folder the program works in.
TEST_F(InstalledProgram, TheMenusLauncherKeepsTheFilesInTheDataDirectory) {
  const struct {
    const char* program;
    const char* dumps;  // where the dumps land, under the scratch folder
  } cases[] = {
      {"games/duvo-menu", "data/duvo/dump"},
      {"games/duvo", "cwd/dump"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const fs::path dir = ScratchDir() / fs::path(c.program).filename();
    fs::create_directories(dir / "cwd");
    { std::ofstream(dir / "script") << "wait 10\ndump help\nquit\n"; }
    const int status = Shell(
        "cd '" + (dir / "cwd").string() + "' && env -i PATH=/usr/bin:/bin HOME='" + dir.string() +
        "' XDG_DATA_HOME='" + (dir / "data").string() + "' DUVO_BACKEND=headless DUVO_SCRIPT='" +
        (dir / "script").string() + "' DUVO_DUMP=dump '" + (*prefix_ / c.program).string() +
        "' >'" + (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'");
    EXPECT_EQ(status, 3) << Slurp(dir / "stderr");
    EXPECT_FALSE(Slurp(dir / c.dumps / "help.png").empty());
    // Nothing else in the scratch folder but what the test made.
    std::set<std::string> made = FilesUnder(dir);
    if (fs::is_directory(dir / c.dumps))
      for (const std::string& file : FilesUnder(dir / c.dumps))
        made.erase((fs::path(c.dumps) / file).string());
    EXPECT_EQ(made, (std::set<std::string>{"script", "stdout", "stderr"}));
  }
}

}  // namespace
