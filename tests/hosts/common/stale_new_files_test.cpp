// The new tables that killed saves left beside the high-score file, removed once their program
// is gone, and nothing else.
#include "hosts/common/stale_new_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/in_folder.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Pins the grammar a name must match: the file's own name, a dot, a process id, optionally a dot
// and a number from 1 to 999, then ".tmp" at the very end. The id has to be plain digits without
// sign or leading zero, and fit a signed 32-bit integer: 2147483647 passes, one more does not.
TEST(StaleNewFiles, OnlyTheNamesASaveGivesItsNewFileCarryAProcess) {
  const struct {
    const char* entry;
    // Empty when the entry is not such a name.
    std::optional<long> pid;
  } cases[] = {
      {"dhigh.duv.1234.tmp", 1234},
      {"dhigh.duv.1234.7.tmp", 1234},
      {"dhigh.duv.1234.999.tmp", 1234},
      {"dhigh.duv.2147483647.tmp", 2147483647},
      {"dhigh.duv.1234.1000.tmp", std::nullopt},  // beyond the names a save tries
      {"dhigh.duv.1234.0.tmp", std::nullopt},     // the first name has no number
      {"dhigh.duv.01234.tmp", std::nullopt},
      {"dhigh.duv.0.tmp", std::nullopt},
      {"dhigh.duv.2147483648.tmp", std::nullopt},
      {"dhigh.duv.-5.tmp", std::nullopt},
      {"dhigh.duv.+5.tmp", std::nullopt},
      {"dhigh.duv..tmp", std::nullopt},
      {"dhigh.duv.tmp", std::nullopt},
      {"dhigh.duv.12a4.tmp", std::nullopt},
      {"dhigh.duv.1234.tmp.bak", std::nullopt},
      {"dhigh.duv.1234.5.6.tmp", std::nullopt},
      {"dhigh.duv.1234.5.", std::nullopt},
      {"dhigh.duv.1234", std::nullopt},
      {"xhigh.duv.1234.tmp", std::nullopt},
      {"dhigh.duvx1234.tmp", std::nullopt},
      {"other.duv.1234.tmp", std::nullopt},
      {"dhigh.duv.bak", std::nullopt},
      {"dhigh.duv.lock", std::nullopt},
      {"dhigh.duv", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(TemporaryNameProcess("dhigh.duv", c.entry), c.pid);
  }
}

// A process id that was just in use and is no more.
pid_t DeadProcess() {
  const pid_t child = ::fork();
  // _exit skips the exit handlers and the flushing of stdio buffers that the child copied from the
  // test program, so no output appears twice.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child stays a zombie that still holds its process id.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Lists one level only, sorted because a directory iterator gives no fixed order.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StaleNewFiles, RemovesOnlyRegularFilesOfProcessesThatAreGone) {
  const fs::path dir = ScratchDir();
  const std::string dead = std::to_string(DeadProcess());
  const std::string live = std::to_string(::getpid());
  // A living process other than the test itself, so sparing only one's own id would not pass.
  const std::string parent = std::to_string(::getppid());
  for (const std::string& name : std::vector<std::string>{
           "dhigh.duv." + dead + ".tmp", "dhigh.duv." + dead + ".3.tmp",
           "dhigh.duv." + live + ".tmp", "dhigh.duv." + parent + ".tmp",
           "dhigh.duv." + dead + ".tmp.old", "dhigh.duv", "other." + dead + ".tmp"})
    std::ofstream(dir / name) << "x";
  // This name and the link's below parse as a dead process's, so only their file type can spare
  // them.
  fs::create_directory(dir / ("dhigh.duv." + dead + ".7.tmp"));
  // The target is relative to the link's folder and is a regular file, so a type check that
  // followed links would take this entry for one.
  fs::create_symlink("dhigh.duv", dir / ("dhigh.duv." + dead + ".8.tmp"));
  fs::create_directory(dir / "sub");
  std::ofstream(dir / "sub" / ("dhigh.duv." + dead + ".tmp")) << "x";

  RemoveStaleNewFiles((dir / "dhigh.duv").string());

  // Of the ten entries made, only the dead process's ".tmp" and ".3.tmp" files are missing here.
  std::vector<std::string> expected = {"dhigh.duv",
                                       "dhigh.duv." + dead + ".7.tmp",
                                       "dhigh.duv." + dead + ".8.tmp",
                                       "dhigh.duv." + dead + ".tmp.old",
                                       "dhigh.duv." + live + ".tmp",
                                       "dhigh.duv." + parent + ".tmp",
                                       "other." + dead + ".tmp",
                                       "sub"};
  // Where the names fall depends on the digits of this run's process ids.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(dir), expected);
  EXPECT_EQ(Entries(dir / "sub"), (std::vector<std::string>{"dhigh.duv." + dead + ".tmp"}));
}

// The file's name without a folder: the current directory's.
TEST(StaleNewFiles, AFileNameWithoutAFolderIsTheCurrentDirectorysFile) {
  const fs::path dir = ScratchDir();
  {
    const InFolder in(dir);
    const std::string dead = std::to_string(DeadProcess());
    std::ofstream("dhigh.duv." + dead + ".tmp") << "x";
    RemoveStaleNewFiles("dhigh.duv");
  }
  // The high-score file itself was never made, so the removal works without it.
  EXPECT_EQ(Entries(dir), std::vector<std::string>{});
}

}  // namespace
