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
      "bin/duvo",
      "share/applications/duvo.desktop",
      "share/metainfo/io.github.duvo.Duvo.metainfo.xml",
      "share/man/man6/duvo.6.gz",
      "share/doc/duvo/README.md",
      "share/doc/duvo/copyright",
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

TEST_F(InstalledProgram, TheManualPageIsCompressedWithoutNameOrTime) {
  const fs::path page = *prefix_ / "share/man/man6/duvo.6.gz";
  const std::string bytes = Slurp(page);
  ASSERT_GE(bytes.size(), 10u);
  EXPECT_EQ(bytes.substr(0, 2), "\x1f\x8b") << "gzip";
  EXPECT_EQ(bytes[3], '\0') << "no file name in the header";
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "no time in the header";
  const fs::path unpacked = ScratchDir() / "duvo.6";
  ASSERT_EQ(Shell("gzip -dc '" + page.string() + "' >'" + unpacked.string() + "'"), 0);
  EXPECT_EQ(Slurp(unpacked), Slurp(fs::path(DUVO_SOURCE_DIR) / "data/duvo.6"));
}

TEST_F(InstalledProgram, RunsFromElsewhereAsTheBuiltOneDoes) {
  // The help pages (text mode, the 8x16 font), the title (the pictures, the 8x14 font) and a game.
  const std::string script =
      "wait 10\ndump help\nkey Space\nkey Space\nkey Space\nkey Space\nwait 400\ndump title\n"
      "key Enter\nkey Space\nwait 100\ndump game\n";
  const fs::path installed = ScratchDir() / "installed";
  const fs::path built = ScratchDir() / "built";
  EXPECT_EQ(RunIn(installed, (*prefix_ / "bin/duvo").string(), script, "/h"), 3)
      << Slurp(installed / "stderr");
  EXPECT_EQ(RunIn(built, DUVO_BINARY, script, "/h"), 3) << Slurp(built / "stderr");
  for (const char* dump : {"help.txt", "help.png", "title.png", "game.png", "final.png"}) {
    const std::string mine = Slurp(installed / "dump" / dump);
    EXPECT_FALSE(mine.empty()) << dump;
    EXPECT_EQ(mine, Slurp(built / "dump" / dump)) << dump;
  }
  EXPECT_EQ(Slurp(installed / "stdout"), Slurp(built / "stdout"));
}

}  // namespace
