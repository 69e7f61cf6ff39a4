// The high-score file when the program is killed while saving it, when the disk is full or fails,
// and when a directory has taken its place: the real program, under strace, which stops or fails
// one system call of the save at a time.
//
// By default the kills start where the table is loaded; DUVO_FAULTS_LONG=1 kills the program at
// every traced call from its very first, the dynamic loader's included.
#include <cstdio>
#include <cstdlib>

#include "fault_run.h"

namespace {

using namespace fault_run;

class SaveUnderFaults : public FaultRuns {
 protected:
  void SetUp() override {
    FaultRuns::SetUp();
    if (!StraceUsable()) GTEST_SKIP() << "strace is missing or may not trace child processes";
  }
};

TEST_F(SaveUnderFaults, AKillAtAnyCallLeavesTheOldOrTheNewFileWhole) {
  const struct {
    const char* what;
    std::optional<std::string> old;
    std::string script;
  } cases[] = {
      {"over an old file", NegativeTable(), NamesAfterAGame("Eins", "Zwei")},
      // The missing file is reported and the default table is written.
      {"with no file yet", std::nullopt,
       PlayAGame + "key x\nwait 20\nkey Enter\nwait 20\nkey Enter\nwait 20\n"},
  };
  int kills = 0;
  int crashes = 0;
  int leftOver = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(c.old);
    const Outcome clean = Run(c.script, "");
    ASSERT_EQ(clean.exitCode, 3) << clean.err;
    const std::string saved = File();
    ASSERT_NE(std::optional<std::string>(saved), c.old) << "the new table must differ";
    const std::vector<Call> calls = Trace();
    const size_t load = Find(calls, "openat(AT_FDCWD, \"dhigh.duv\", O_RDONLY");
    const size_t create = Find(calls, "openat(AT_FDCWD, \"dhigh.duv.N.tmp\"", load);
    const size_t rename = Find(calls, "rename(\"dhigh.duv.N.tmp\", \"dhigh.duv\")", create);
    const size_t flushed = Find(calls, "close(", Find(calls, "openat(AT_FDCWD, \".\"", rename));
    ASSERT_LT(flushed, calls.size()) << "the save was not seen in the trace";

    // From the loading of the table to the first call after the save; the long run from the
    // program's first call to its last.
    const size_t first = LongRun() ? 0 : load;
    const size_t last = LongRun() ? calls.size() - 1 : std::min(flushed + 1, calls.size() - 1);
    for (size_t i = first; i <= last; ++i) {
      const std::string stage = "at " + calls[i].text;
      Fresh(c.old);
      const Outcome o = Run(
          c.script, calls[i].name + ":signal=SIGKILL:when=" + std::to_string(Occurrence(calls, i)));
      ++kills;
      if (!o.killed) {
        ++crashes;
        ADD_FAILURE() << stage << ": ended with status " << o.exitCode << ", signal " << o.signal
                      << "\n"
                      << o.err;
        continue;
      }
      // The run made the same calls as the clean one, up to the one it was killed in.
      const std::vector<Call> killed = Trace();
      ASSERT_EQ(killed.size(), i + 1) << stage;
      // A call killed on entering shows only the arguments it was given.
      std::string entered = killed.back().text;
      entered = entered.substr(0, entered.find(" <unfinished ...>"));
      ASSERT_EQ(calls[i].text.substr(0, entered.size()), entered) << stage;
      ASSERT_EQ(killed.back().name, calls[i].name) << stage;

      const std::string left = Which(HasFile() ? std::optional<std::string>(File()) : std::nullopt,
                                     {{"the old file", c.old}, {"the new file", saved}});
      if (i < rename)
        EXPECT_EQ(left, "the old file") << stage;
      else if (i > rename)
        EXPECT_EQ(left, "the new file") << stage;
      else
        EXPECT_TRUE(left == "the old file" || left == "the new file") << stage << ": " << left;
      // A kill cannot clean up: what it leaves beside the file is one temporary file holding a
      // beginning of the new table.
      for (const std::string& name : Entries()) {
        if (name == "dhigh.duv" || name == "dump") continue;
        ++leftOver;
        EXPECT_TRUE(IsTemporaryName(name)) << stage << ": " << name;
        EXPECT_TRUE(i >= create && i <= rename) << stage << ": " << name;
        const std::string part = Slurp(dir_ / name);
        EXPECT_EQ(part, saved.substr(0, part.size())) << stage << ": " << name;
      }
    }
  }
  std::printf("kills tried: %d, crashes: %d, temporary files left by a kill: %d\n", kills, crashes,
              leftOver);
  RecordProperty("kills", kills);
}

// A failing write, flush, close or rename of the save: the program stops with its report, naming
// the file and the reason, and the old file is as it was, with nothing beside it.
TEST_F(SaveUnderFaults, AFullOrFailingDiskGivesTheReportAndKeepsTheOldFile) {
  const std::string script = NamesAfterAGame("Eins", "Zwei");
  Fresh(NegativeTable());
  ASSERT_EQ(Run(script, "").exitCode, 3);
  const std::string saved = File();
  const std::vector<Call> calls = Trace();
  const size_t create = Find(calls, "openat(AT_FDCWD, \"dhigh.duv.N.tmp\"");
  ASSERT_LT(create, calls.size()) << "the save was not seen in the trace";

  const struct {
    const char* call;  // the first call of that name from the temporary file's creation on
    const char* error;
    const char* english;
    const char* german;
    const char* file;  // as the report names it
    const char* reason;
  } cases[] = {
      {"openat", "ENOSPC", "creating", "Anlegen", "dhigh.duv.N.tmp", "No space left on device"},
      {"write", "ENOSPC", "writing", "Schreiben", "dhigh.duv.N.tmp", "No space left on device"},
      {"write", "EDQUOT", "writing", "Schreiben", "dhigh.duv.N.tmp", "Disk quota exceeded"},
      {"fsync", "ENOSPC", "flushing", "Sichern", "dhigh.duv.N.tmp", "No space left on device"},
      {"fsync", "EIO", "flushing", "Sichern", "dhigh.duv.N.tmp", "Input/output error"},
      {"close", "EIO", "closing",
       "Schlie\xC3\x9F"
       "en",
       "dhigh.duv.N.tmp", "Input/output error"},
      {"rename", "ENOSPC", "renaming", "Umbenennen", "dhigh.duv.N.tmp -> dhigh.duv",
       "No space left on device"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.call) + " failing with " + c.error;
    SCOPED_TRACE(what);
    const size_t at = Find(calls, c.call, create);
    ASSERT_LT(at, calls.size());
    Fresh(NegativeTable());
    const Outcome o = Run(script, std::string(c.call) + ":error=" + c.error +
                                      ":when=" + std::to_string(Occurrence(calls, at)));
    const std::vector<Call> traced = Trace();
    ASSERT_GT(traced.size(), at);
    EXPECT_TRUE(traced[at].injected && traced[at].text == calls[at].text) << traced[at].text;
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_EQ(o.err, std::string("duvo: cannot save the high scores in dhigh.duv: ") + c.english +
                         " " + c.file + " failed: " + c.reason + "\n");
    EXPECT_EQ(Row("report", 1), "Fehler !");
    EXPECT_EQ(Row("report", 2),
              "Die MURVEK-DUVO Highscore-Datei dhigh.duv konnte nicht gespeichert werden !");
    EXPECT_EQ(WithoutPid(Row("report", 3)),
              std::string("Beim ") + c.german + " von " + c.file + ": " + c.reason);
    EXPECT_EQ(Row("report", 4), "Die bisherige Datei dhigh.duv bleibt unver\xC3\xA4ndert.");
    EXPECT_EQ(Which(File(), {{"the old file", NegativeTable()}}), "the old file");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dump"}));
  }

  // Once the new file has its name, a failing flush of the directory changes nothing: the table
  // is saved and the program goes on.
  const size_t rename = Find(calls, "rename(", create);
  const size_t flush = Find(calls, "fsync(", rename);
  ASSERT_LT(flush, calls.size());
  Fresh(NegativeTable());
  const Outcome o = Run(script, "fsync:error=EIO:when=" + std::to_string(Occurrence(calls, flush)));
  EXPECT_EQ(o.exitCode, 3) << o.err;
  EXPECT_EQ(o.err, "");
  EXPECT_TRUE(Trace()[flush].injected);
  EXPECT_EQ(Which(File(), {{"the new file", saved}}), "the new file");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dump"}));
}

// A directory named like the file: the reading side reports it as unreadable, the saving side
// stops with the report, and the directory keeps what it holds.
TEST_F(FaultRuns, ADirectoryInTheFilesPlaceIsReportedOnBothSidesAndKept) {
  fs::create_directories(dir_ / "dhigh.duv");
  std::ofstream(dir_ / "dhigh.duv" / "keep") << "k";
  const Outcome o = Run(PlayAGame +
                            "dump message\nkey x\nwait 20\nkey Enter\nwait 20\ndump report\n"
                            "key x\nwait 20\nkey Enter\nwait 20\n",
                        std::nullopt);
  EXPECT_EQ(o.exitCode, 1) << o.err;
  EXPECT_EQ(Row("message", 1), "Achtung !");
  EXPECT_EQ(Row("message", 2),
            "Die MURVEK-DUVO Highscore-Datei konnte nicht korrekt geladen werden !");
  EXPECT_EQ(o.err,
            "duvo: cannot save the high scores in dhigh.duv: renaming dhigh.duv.N.tmp -> "
            "dhigh.duv failed: Is a directory\n");
  EXPECT_EQ(Row("report", 1), "Fehler !");
  EXPECT_EQ(WithoutPid(Row("report", 3)),
            "Beim Umbenennen von dhigh.duv.N.tmp -> dhigh.duv: Is a directory");
  EXPECT_EQ(Row("report", 4), "Die bisherige Datei dhigh.duv bleibt unver\xC3\xA4ndert.");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dump"}));
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv" / "keep"), "k");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "dhigh.duv"), fs::directory_iterator()), 1);
}

}  // namespace
