// Keeping the old high-score file under the name the game chose: never over anything already
// there, and nothing left behind by a save that did not complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/common/disk_high_score_file.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class KeptOldFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    std::ofstream(dir_ / "dhigh.duv") << "old";
  }
  std::optional<SaveFailure> Save(const std::string& keepAs) {
    return DiskReplaceHighScoreFile({Path("dhigh.duv"), "new", std::nullopt, true, Path(keepAs)});
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(KeptOldFileTest, AFreeNameKeepsTheOldFile) {
  ASSERT_EQ(Save("dhigh.duv.2.bak"), std::nullopt);
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv"), "new");
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv.2.bak"), "old");
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.2.bak"}));
}

// Whatever has the name stays as it is, and so does the table: the game asks again.
TEST_F(KeptOldFileTest, ATakenNameIsAnsweredAndNothingChanges) {
  const struct {
    const char* what;
    void (*make)(const fs::path&);
    int error;
  } cases[] = {
      {"a kept table", [](const fs::path& p) { std::ofstream(p) << "kept before"; }, EEXIST},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, EISDIR},
      {"a link to a file elsewhere", [](const fs::path& p) { fs::create_symlink("target", p); },
       EEXIST},
      {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, EEXIST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "dhigh.duv.bak");
    fs::remove(dir_ / "target");
    c.make(dir_ / "dhigh.duv.bak");
    const fs::file_type type = fs::symlink_status(dir_ / "dhigh.duv.bak").type();
    const auto failure = Save("dhigh.duv.bak");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->Step, SaveStep::Keeping);
    EXPECT_EQ(failure->Error, c.error);
    EXPECT_EQ(failure->File, Path("dhigh.duv.bak"));
    EXPECT_EQ(Slurp(dir_ / "dhigh.duv"), "old");
    EXPECT_EQ(fs::symlink_status(dir_ / "dhigh.duv.bak").type(), type);
    EXPECT_FALSE(fs::exists(dir_ / "target")) << "nothing is written through a link";
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.bak"}));
  }
  EXPECT_EQ(Save("dhigh.duv.2.bak"), std::nullopt);
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv.2.bak"), "old");
}

// A save that fails after the old file was linked under its name takes the link back: the old
// file is as it was, with nothing beside it.
TEST_F(KeptOldFileTest, AFailedSaveLeavesNoKeptName) {
  const sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit previous{};
  ::getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limit = previous;
  limit.rlim_cur = 2;  // a write beyond fails instead of ending the process
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const auto failure = Save("dhigh.duv.bak");
  ::setrlimit(RLIMIT_FSIZE, &previous);
  ::signal(SIGXFSZ, handler);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->Step, SaveStep::Writing);
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv"), "old");
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"dhigh.duv"}));
}

}  // namespace
