// A recording (DUVO_RECORD) and a sound (DUVO_WAV) are new files: a name that is taken, by a file,
// a link or a FIFO, or that is the high-score table's, by any spelling or link and also before the
// table exists, stops the run before it starts, with one line and status 2, and nothing is touched.
// A recording is for its owner's eyes alone: it holds the bytes of the table the run read.
#include <sys/stat.h>

#include "run_duvo.h"
#include "support/case_names.h"

namespace {

namespace fs = std::filesystem;

struct TakenName {
  std::string Name;
  std::string Setup;   // shell commands in the run's folder before the program starts
  std::string Path;    // asked for
  std::string Why;     // the end of the line
  std::string Kept;    // a file that must stay as the setup left it ("" for none)
  std::string Absent;  // a file that must not come to be ("" for none)
};

void PrintTo(const TakenName& c, std::ostream* os) {
  *os << c.Name;
}

const std::string Table = "it is the high-score table's file";

std::vector<TakenName> TakenNames() {
  return {
      {"AnExistingTable", "printf TABLE >dhigh.duv", "dhigh.duv", "File exists", "dhigh.duv", ""},
      {"TheTableBeforeItExists", "true", "dhigh.duv", Table, "", "dhigh.duv"},
      {"TheTableByAnotherSpelling", "mkdir sub", "sub/../dhigh.duv", Table, "", "dhigh.duv"},
      {"TheFileTheTablesLinkNames", "mkdir real && ln -s real/t.duv dhigh.duv", "real/t.duv", Table,
       "", "real/t.duv"},
      {"AnExistingFile", "printf mine >taken", "taken", "File exists", "taken", ""},
      {"ALink", "printf theirs >target && ln -s target link", "link", "File exists", "target", ""},
      {"AFifoWithoutAReader", "mkfifo fifo", "fifo", "not a regular file", "", ""},
  };
}

class TakenOutputName : public testing::TestWithParam<TakenName> {};

TEST_P(TakenOutputName, StopsTheRunBeforeItStartsTouchingNothing) {
  const TakenName& c = GetParam();
  for (const char* setting : {"DUVO_RECORD", "DUVO_WAV"}) {
    SCOPED_TRACE(setting);
    // The setup's files are noted as they were; a FIFO that the program opened would hold it up.
    const DuvoRun run = RunDuvo("wait 20\n", "", {{setting, c.Path}},
                                c.Setup + " && (test -n '" + c.Kept + "' && cp '" + c.Kept +
                                    "' kept.before || true) && timeout 20 ");
    EXPECT_EQ(run.Status, 2) << run.Err;
    const std::string what = std::string(setting) == "DUVO_RECORD" ? "the recording " : "";
    EXPECT_EQ(run.Err, "duvo: cannot write " + what + c.Path + ": " + c.Why + "\n");
    EXPECT_EQ(run.Out, "");
    if (!c.Kept.empty()) {
      EXPECT_EQ(run.File(c.Kept), run.File("kept.before"));
    }
    if (!c.Absent.empty()) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(run.Dir / c.Absent)));
    }
    EXPECT_FALSE(run.Has("dhigh.duv.bak"));
    EXPECT_FALSE(run.Has("dump/final.png")) << "the game started";
    if (std::string(setting) == "DUVO_RECORD") {
      EXPECT_FALSE(run.Has("out.wav")) << "the sound was created before the recording was refused";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TakenOutputName, testing::ValuesIn(TakenNames()),
                         CaseName<TakenName>);

mode_t ModeOf(const fs::path& file) {
  struct stat st {};
  return stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// A recording is its owner's alone whatever the umask; the sound gets its name once it is whole,
// and nothing is left under another name.
TEST(OutputFiles, ARecordingIsTheOwnersAloneAndTheSoundGetsItsName) {
  for (const char* mask : {"0", "022", "077"}) {
    SCOPED_TRACE(std::string("umask ") + mask);
    const DuvoRun run = RunDuvo("wait 20\nquit\n", "", {{"DUVO_RECORD", "run.duvrec"}},
                                std::string("umask ") + mask + " && ");
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_EQ(ModeOf(run.Dir / "run.duvrec"), 0600u);
    EXPECT_TRUE(run.Has("out.wav"));
    for (const auto& entry : fs::directory_iterator(run.Dir))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

}  // namespace
