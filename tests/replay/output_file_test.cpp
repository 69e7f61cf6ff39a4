// The files a run writes for the player are new files: a name that is taken, by anything, is
// refused, and so is the high-score table's own name by any spelling or link, also before the table
// exists; a file written under a name of its own gets the name asked for only if it is still free.
#include "replay/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/case_names.h"
#include "support/in_folder.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct NameCase {
  std::string Name;
  std::string Path;   // asked for, in a folder holding what the case sets up
  std::string Fault;  // "" when it is free
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.Name << " (" << c.Path << ")";
}

class NewFileFaultTest : public ::testing::TestWithParam<NameCase> {};

// The folder: a file, links (one to the table's name, one dangling), a FIFO, a folder, a link to
// the folder itself, and no table yet; dhigh.duv is to be found only by its name.
TEST_P(NewFileFaultTest, RefusesEveryNameThatIsTakenOrTheTables) {
  const fs::path folder = NewScratchDir("names");
  fs::create_directories(folder / "sub");
  { std::ofstream(folder / "taken") << "mine"; }
  fs::create_symlink("dhigh.duv", folder / "to-table");
  fs::create_symlink("nowhere", folder / "dangling");
  fs::create_symlink("..", folder / "sub" / "up");
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  InFolder in(folder);
  const NameCase& c = GetParam();
  EXPECT_EQ(
      NewFileFault(c.Path == "ABSOLUTE" ? (folder / "dhigh.duv").string() : c.Path, "dhigh.duv"),
      c.Fault);
  EXPECT_EQ(Read("taken"), "mine");
  EXPECT_FALSE(fs::exists(fs::symlink_status("dhigh.duv")));
}

const std::string Table = "it is the high-score table's file";

INSTANTIATE_TEST_SUITE_P(
    Names, NewFileFaultTest,
    ::testing::Values(NameCase{"Free", "run.duvrec", ""},
                      NameCase{"FreeInAFolder", "sub/run.duvrec", ""},
                      NameCase{"AnotherNameBesideTheTable", "dhigh.duv.wav", ""},
                      NameCase{"AFile", "taken", std::strerror(EEXIST)},
                      NameCase{"ALinkToTheTable", "to-table", std::strerror(EEXIST)},
                      NameCase{"ADanglingLink", "dangling", std::strerror(EEXIST)},
                      NameCase{"AFifo", "fifo", "not a regular file"},
                      NameCase{"AFolder", "sub", std::strerror(EISDIR)},
                      NameCase{"AFolderWithASlash", "sub/", std::strerror(EISDIR)},
                      NameCase{"ANameEndingInASlash", "new/", std::strerror(EISDIR)},
                      NameCase{"NoSuchFolder", "no/such/run.duvrec", std::strerror(ENOENT)},
                      NameCase{"TheTable", "dhigh.duv", Table},
                      NameCase{"TheTableHere", "./dhigh.duv", Table},
                      NameCase{"TheTableFromASubfolder", "sub/../dhigh.duv", Table},
                      NameCase{"TheTableThroughALinkedFolder", "sub/up/dhigh.duv", Table},
                      NameCase{"TheTableByItsWholePath", "ABSOLUTE", Table}),
    CaseName<NameCase>);

// The table's name may be a link to where the table is (or will be): that file is the table's too.
TEST(NewFileFault, TheFileTheTablesLinkPointsToIsTheTables) {
  const fs::path folder = NewScratchDir("linked");
  fs::create_directories(folder / "scores");
  fs::create_symlink("scores/real.duv", folder / "dhigh.duv");
  InFolder in(folder);
  EXPECT_EQ(NewFileFault("scores/real.duv", "dhigh.duv"), Table);
  EXPECT_EQ(NewFileFault((folder / "scores" / "real.duv").string(), "dhigh.duv"), Table);
  EXPECT_EQ(NewFileFault("scores/other.duv", "dhigh.duv"), "");
  EXPECT_FALSE(fs::exists(folder / "scores" / "real.duv"));
}

TEST(FileUnderTemporaryName, GetsItsNameWhenWhole) {
  const fs::path folder = NewScratchDir("named");
  const std::string path = (folder / "sound.wav").string();
  FileUnderTemporaryName file;
  std::string error;
  const int fd = file.Create(path, error);
  ASSERT_GE(fd, 0) << error;
  EXPECT_EQ(file.TemporaryPath(), path + "." + std::to_string(getpid()) + ".tmp");
  ASSERT_EQ(write(fd, "RIFF", 4), 4);
  close(fd);
  EXPECT_FALSE(fs::exists(path)) << "the name comes only with the whole file";
  ASSERT_TRUE(file.Name(error)) << error;
  EXPECT_EQ(Read(path), "RIFF");
  EXPECT_FALSE(fs::exists(file.TemporaryPath()));
}

// Whatever took the name meanwhile stays as it is; the file written stays under its own name.
TEST(FileUnderTemporaryName, NeverReplacesWhatAppearedMeanwhile) {
  const fs::path folder = NewScratchDir("meanwhile");
  const std::string path = (folder / "sound.wav").string();
  for (const bool link : {false, true}) {
    fs::remove(path);
    FileUnderTemporaryName file;
    std::string error;
    const int fd = file.Create(path, error);
    ASSERT_GE(fd, 0) << error;
    ASSERT_EQ(write(fd, "new", 3), 3);
    close(fd);
    if (link) {
      fs::create_symlink("elsewhere", path);
    } else {
      std::ofstream(path) << "theirs";
    }
    EXPECT_FALSE(file.Name(error));
    EXPECT_EQ(error, std::strerror(EEXIST));
    if (link) {
      EXPECT_TRUE(fs::is_symlink(path));
      EXPECT_FALSE(fs::exists(folder / "elsewhere"));
    } else {
      EXPECT_EQ(Read(path), "theirs");
    }
    EXPECT_EQ(Read(file.TemporaryPath()), "new") << "the whole file is kept";
  }
}

TEST(FileUnderTemporaryName, AFileNeverFinishedOrDiscardedGoes) {
  const fs::path folder = NewScratchDir("unfinished");
  std::string kept;
  {
    FileUnderTemporaryName file;
    std::string error;
    const int fd = file.Create((folder / "a.wav").string(), error);
    ASSERT_GE(fd, 0) << error;
    close(fd);
    kept = file.TemporaryPath();
    EXPECT_TRUE(fs::exists(kept));
  }
  EXPECT_FALSE(fs::exists(kept));
  FileUnderTemporaryName file;
  std::string error;
  close(file.Create((folder / "b.wav").string(), error));
  file.Discard();
  EXPECT_TRUE(fs::is_empty(folder));
}

// A temporary name that is taken (a run killed before, of a process with the same number) is
// passed over, never opened.
TEST(FileUnderTemporaryName, PassesOverATakenTemporaryName) {
  const fs::path folder = NewScratchDir("taken");
  const std::string path = (folder / "a.wav").string();
  const std::string first = path + "." + std::to_string(getpid()) + ".tmp";
  { std::ofstream(first) << "left"; }
  FileUnderTemporaryName file;
  std::string error;
  const int fd = file.Create(path, error);
  ASSERT_GE(fd, 0) << error;
  close(fd);
  EXPECT_NE(file.TemporaryPath(), first);
  EXPECT_EQ(Read(first), "left");
}

}  // namespace
