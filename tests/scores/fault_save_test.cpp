// The high-score file when the program is killed while saving it, when the disk is full or fails,
// and when a directory has taken its place: the real program, under strace, which stops or fails
// one system call of the save at a time.
//
// By default the kills start where the table is loaded; DUVO_FAULTS_LONG=1 kills the program at
// every traced call from its very first, the dynamic loader's included.
#include <cstdio>
#include <cstdlib>

#include "fault_run.h"
#include "scores/high_score_file.h"

namespace {

using namespace fault_run;

// A table to start from and the run over it that saves a new one.
struct KillCase {
  const char* What;
  std::optional<std::string> Old;
  std::string Script;
};

std::vector<KillCase> KillCases() {
  return {
      {"over an old file", NegativeTable(), NamesAfterAGame("Eins", "Zwei")},
      // The missing file is reported and the default table is written.
      {"with no file yet", std::nullopt,
       PlayAGame + "key x\nwait 20\nkey Enter\nwait 20\nkey Enter\nwait 20\n"},
      // Read as far as it goes, and kept as dhigh.duv.bak by the save.
      {"over a damaged file", NegativeTable().substr(0, 1000), NamesAfterAGame("Eins", "Zwei")},
  };
}

struct KillCounts {
  int Kills = 0;
  int Crashes = 0;
  int LeftOver = 0;  // temporary files left by a kill
};

// The calls of a run from load to save, as a kill's trace must repeat them, and what the run
// saved: the new table and the copy of a damaged old file.
struct KillPlan {
  const KillCase& C;
  std::string Saved;
  std::optional<std::string> Kept;
  std::vector<Call> Calls;
  size_t Load = 0;
  size_t Lock = 0;
  size_t Named = 0;
  size_t Rename = 0;
  size_t Unlocked = 0;
};

// A step of the save failing, and the report that names it.
struct FailingStep {
  const char* Call;  // the first call of that name from the new file's creation on
  const char* Error;
  std::string English;  // as standard error has it
  std::string German;   // as the screen has it
};

std::vector<FailingStep> FailingSteps() {
  const std::string unnamed = "the new file beside dhigh.duv";
  const std::string ungenannt = "der neuen Datei";
  const std::string noSpace = "Kein Platz mehr auf dem Datentr\xC3\xA4ger";
  return {
      {"openat", "ENOSPC", "creating " + unnamed + " failed: No space left on device",
       "Beim Anlegen " + ungenannt + ": " + noSpace},
      {"openat", "EROFS", "creating " + unnamed + " failed: Read-only file system",
       "Beim Anlegen " + ungenannt + ": Das Dateisystem ist schreibgesch\xC3\xBCtzt"},
      {"write", "ENOSPC", "writing " + unnamed + " failed: No space left on device",
       "Beim Schreiben " + ungenannt + ": " + noSpace},
      {"write", "EDQUOT", "writing " + unnamed + " failed: Disk quota exceeded",
       "Beim Schreiben " + ungenannt + ": Kein Platz mehr im zugeteilten Kontingent"},
      {"fsync", "EIO", "flushing " + unnamed + " failed: Input/output error",
       "Beim Sichern " + ungenannt + ": Ein-/Ausgabefehler"},
      {"linkat", "ENOSPC", "naming " + unnamed + " failed: No space left on device",
       "Beim Benennen " + ungenannt + ": " + noSpace},
      {"close", "EIO", "closing dhigh.duv.N.tmp failed: Input/output error",
       "Beim Schlie\xC3\x9F"
       "en von dhigh.duv.N.tmp: Ein-/Ausgabefehler"},
      {"rename", "EACCES", "renaming dhigh.duv.N.tmp -> dhigh.duv failed: Permission denied",
       "Beim Umbenennen von dhigh.duv.N.tmp -> dhigh.duv: Keine Berechtigung"},
      // Not one of the common reasons: the system's own words.
      {"rename", "EMLINK", "renaming dhigh.duv.N.tmp -> dhigh.duv failed: Too many links",
       "Beim Umbenennen von dhigh.duv.N.tmp -> dhigh.duv: Too many links"},
  };
}

class SaveUnderFaults : public FaultRuns {
 protected:
  void SetUp() override {
    FaultRuns::SetUp();
    if (!StraceUsable()) GTEST_SKIP() << "strace is missing or may not trace child processes";
  }

  // The run of script over NegativeTable without a fault: the table it saves, the calls it makes
  // and where among them the new file is made.
  struct CleanRun {
    std::string Saved;
    std::vector<Call> Calls;
    size_t Create = 0;
  };
  CleanRun Learn(const std::string& script) {
    Fresh(NegativeTable());
    EXPECT_EQ(Run(script, "").ExitCode, 3);
    CleanRun clean{File(), Trace()};
    clean.Create = Find(clean.Calls, "openat(AT_FDCWD, \".\", O_WRONLY|O_CLOEXEC|O_TMPFILE");
    EXPECT_LT(clean.Create, clean.Calls.size()) << "the save was not seen in the trace";
    return clean;
  }

  // Kills the program at every call of case c's save, each in a run of its own.
  void KillAtEveryCall(const KillCase& c, KillCounts& counts) {
    Fresh(c.Old);
    const Outcome clean = Run(c.Script, "");
    ASSERT_EQ(clean.ExitCode, 3) << clean.Err;
    KillPlan plan{c, File(), std::nullopt, Trace()};
    ASSERT_NE(std::optional<std::string>(plan.Saved), c.Old) << "the new table must differ";
    const std::vector<Call>& calls = plan.Calls;
    plan.Load = Find(calls, "newfstatat(AT_FDCWD, \"dhigh.duv\"");
    plan.Lock = Find(calls, "openat(AT_FDCWD, \"dhigh.duv.lock\"", plan.Load);
    const size_t create =
        Find(calls, "openat(AT_FDCWD, \".\", O_WRONLY|O_CLOEXEC|O_TMPFILE", plan.Lock);
    plan.Named = Find(calls, "linkat(", create);
    plan.Rename = Find(calls, "rename(\"dhigh.duv.N.tmp\", \"dhigh.duv\")", plan.Named);
    plan.Unlocked = Find(calls, "close(", Find(calls, "fsync(", plan.Rename));
    ASSERT_LT(plan.Unlocked + 1, calls.size()) << "the save was not seen in the trace";
    if (c.Old && !IsWholeTable(*c.Old)) plan.Kept = c.Old;

    // From the loading of the table to the first call after the save; the long run from the
    // program's first call to its last.
    const size_t first = LongRun() ? 0 : plan.Load;
    const size_t last = LongRun() ? calls.size() - 1 : plan.Unlocked + 1;
    for (size_t i = first; i <= last; ++i) ASSERT_NO_FATAL_FAILURE(KillAt(plan, i, counts));
  }

  void KillAt(const KillPlan& plan, size_t i, KillCounts& counts) {
    const std::vector<Call>& calls = plan.Calls;
    const std::string stage = "at " + calls[i].Text;
    Fresh(plan.C.Old);
    const Outcome o =
        Run(plan.C.Script,
            calls[i].Name + ":signal=SIGKILL:when=" + std::to_string(Occurrence(calls, i)));
    ++counts.Kills;
    if (!o.Killed) {
      ++counts.Crashes;
      ADD_FAILURE() << stage << ": ended with status " << o.ExitCode << ", signal " << o.Signal
                    << "\n"
                    << o.Err;
      return;
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTheSameCallsUpTo(calls, i, stage));
    ExpectTheOldOrTheNewFile(plan, i, stage);
    counts.LeftOver += ExpectOnlyWholeFilesBeside(plan, i, stage);
    if (plan.Kept && i > plan.Rename) {
      EXPECT_TRUE(fs::exists(dir_ / "dhigh.duv.bak")) << stage;
    }
  }

  // The run made the same calls as the clean one, up to the one it was killed in.
  void ExpectTheSameCallsUpTo(const std::vector<Call>& calls, size_t i, const std::string& stage) {
    const std::vector<Call> killed = Trace();
    ASSERT_EQ(killed.size(), i + 1) << stage;
    // A call killed on entering shows only the arguments it was given.
    std::string entered = killed.back().Text;
    entered = entered.substr(0, entered.find(" <unfinished ...>"));
    ASSERT_EQ(calls[i].Text.substr(0, entered.size()), entered) << stage;
    ASSERT_EQ(killed.back().Name, calls[i].Name) << stage;
  }

  // The old file until the rename, the new one after it, and at the rename one of the two.
  void ExpectTheOldOrTheNewFile(const KillPlan& plan, size_t i, const std::string& stage) {
    const std::string left = Which(HasFile() ? std::optional<std::string>(File()) : std::nullopt,
                                   {{"the old file", plan.C.Old}, {"the new file", plan.Saved}});
    if (i < plan.Rename)
      EXPECT_EQ(left, "the old file") << stage;
    else if (i > plan.Rename)
      EXPECT_EQ(left, "the new file") << stage;
    else
      EXPECT_TRUE(left == "the old file" || left == "the new file") << stage << ": " << left;
  }

  // A kill cannot clean up. The new table has no name until it is complete, so what a kill can
  // leave beside the file is that table whole under a temporary name, between its naming and the
  // rename; the lock file, which stays; and the copy of a damaged file, whole. Returns how many
  // temporary files there are.
  int ExpectOnlyWholeFilesBeside(const KillPlan& plan, size_t i, const std::string& stage) {
    int temporary = 0;
    for (const std::string& name : Entries()) {
      if (name == "dhigh.duv" || name == "dump") continue;
      if (name == "dhigh.duv.lock") {
        EXPECT_GE(i, plan.Lock) << stage;
        continue;
      }
      if (name == "dhigh.duv.bak") {
        EXPECT_TRUE(plan.Kept) << stage << ": a whole table was kept";
        EXPECT_EQ(std::optional<std::string>(Slurp(dir_ / name)), plan.Kept) << stage;
        continue;
      }
      ++temporary;
      EXPECT_TRUE(IsTemporaryName(name)) << stage << ": " << name;
      EXPECT_TRUE(i >= plan.Named && i <= plan.Rename) << stage << ": " << name;
      EXPECT_EQ(Slurp(dir_ / name), plan.Saved) << stage << ": " << name;
    }
    return temporary;
  }

  // Runs script with step c failing, at its first call from the new file's creation on.
  void FailStep(const std::string& script, const CleanRun& clean, const FailingStep& c) {
    const std::vector<Call>& calls = clean.Calls;
    const size_t at = Find(calls, c.Call, clean.Create);
    ASSERT_LT(at, calls.size());
    Fresh(NegativeTable());
    const Outcome o = Run(script, std::string(c.Call) + ":error=" + c.Error +
                                      ":when=" + std::to_string(Occurrence(calls, at)));
    const std::vector<Call> traced = Trace();
    ASSERT_GT(traced.size(), at);
    EXPECT_TRUE(traced[at].Injected && traced[at].Text == calls[at].Text) << traced[at].Text;
    EXPECT_EQ(o.ExitCode, 1) << o.Err;
    EXPECT_EQ(o.Err, "duvo: cannot save the high scores in dhigh.duv: " + c.English + "\n");
    EXPECT_EQ(Row("report", 1), "Fehler !");
    EXPECT_EQ(Row("report", 2),
              "Die MURVEK-DUVO Highscore-Datei dhigh.duv konnte nicht gespeichert werden !");
    EXPECT_EQ(WithoutPid(Row("report", 3)), c.German);
    EXPECT_EQ(Row("report", 4), "Die bisherige Datei dhigh.duv bleibt unver\xC3\xA4ndert.");
    EXPECT_EQ(Which(File(), {{"the old file", NegativeTable()}}), "the old file");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", "dump"}));
  }

  // Once the new file has its name, a failing flush of the directory changes nothing: the table
  // is saved and the program goes on.
  void FailTheFlushAfterTheRename(const std::string& script, const CleanRun& clean) {
    const std::vector<Call>& calls = clean.Calls;
    const size_t rename = Find(calls, "rename(", clean.Create);
    const size_t flush = Find(calls, "fsync(", rename);
    ASSERT_LT(flush, calls.size());
    Fresh(NegativeTable());
    const Outcome o =
        Run(script, "fsync:error=EIO:when=" + std::to_string(Occurrence(calls, flush)));
    EXPECT_EQ(o.ExitCode, 3) << o.Err;
    EXPECT_EQ(o.Err, "");
    EXPECT_TRUE(Trace()[flush].Injected);
    EXPECT_EQ(Which(File(), {{"the new file", clean.Saved}}), "the new file");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", "dump"}));
  }
};

TEST_F(SaveUnderFaults, AKillAtAnyCallLeavesTheOldOrTheNewFileWhole) {
  KillCounts counts;
  for (const KillCase& c : KillCases()) {
    SCOPED_TRACE(c.What);
    ASSERT_NO_FATAL_FAILURE(KillAtEveryCall(c, counts));
  }
  std::printf("kills tried: %d, crashes: %d, temporary files left by a kill: %d\n", counts.Kills,
              counts.Crashes, counts.LeftOver);
  RecordProperty("kills", counts.Kills);
}

// A failing step of the save: the program stops with its report, naming the file and the
// reason (in German on the screen, as the system says it on standard error), and the old file is
// as it was, with only the lock file beside it.
TEST_F(SaveUnderFaults, AFullOrFailingDiskGivesTheReportAndKeepsTheOldFile) {
  const std::string script = NamesAfterAGame("Eins", "Zwei");
  const CleanRun clean = Learn(script);
  ASSERT_LT(clean.Create, clean.Calls.size());
  for (const FailingStep& c : FailingSteps()) {
    SCOPED_TRACE(std::string(c.Call) + " failing with " + c.Error);
    ASSERT_NO_FATAL_FAILURE(FailStep(script, clean, c));
  }
  FailTheFlushAfterTheRename(script, clean);
}

// A file system without unnamed files: the new table is written under a temporary name instead,
// and the save goes through all the same.
TEST_F(SaveUnderFaults, WithoutUnnamedFilesTheNewFileHasATemporaryName) {
  const std::string script = NamesAfterAGame("Eins", "Zwei");
  const auto [saved, calls, create] = Learn(script);
  ASSERT_LT(create, calls.size());
  for (const char* error : {"EOPNOTSUPP", "EISDIR"}) {
    SCOPED_TRACE(error);
    Fresh(NegativeTable());
    const Outcome o = Run(script, std::string("openat:error=") + error +
                                      ":when=" + std::to_string(Occurrence(calls, create)));
    EXPECT_EQ(o.ExitCode, 3) << o.Err;
    EXPECT_EQ(o.Err, "");
    const std::vector<Call> traced = Trace();
    ASSERT_GT(traced.size(), create + 1);
    EXPECT_EQ(traced[create + 1].Text,
              "openat(AT_FDCWD, \"dhigh.duv.N.tmp\", O_WRONLY|O_CREAT|O_EXCL|O_CLOEXEC, 0666)");
    EXPECT_EQ(Which(File(), {{"the new file", saved}}), "the new file");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", "dump"}));
  }
}

// The file could not be read when the table was loaded: the player is told why and that the file
// is kept, and plays on with the default table (where the two results of 0 take no place). Here
// the fault passes, so the save finds the old table again and keeps it: nothing of it is lost.
// An interrupted call is simply made again, and the game goes on as without it.
TEST_F(SaveUnderFaults, AFileThatCouldNotBeReadIsNotOverwrittenWithTheDefaults) {
  const std::string script = NamesAfterAGame("Eins", "Zwei");
  const std::string withMessage = PlayAGame +
                                  "dump message\nkey x\nwait 20\ntype Eins\nkey Enter\nkey "
                                  "Enter\nwait 20\ntype Zwei\nkey Enter\nwait 20\nkey Enter\n";
  const auto [saved, calls, create] = Learn(script);
  const size_t open = Find(calls, "openat(AT_FDCWD, \"dhigh.duv\", O_RDONLY");
  const size_t read = Find(calls, "read(", open);
  ASSERT_LT(read, calls.size());

  const struct {
    size_t at;
    const char* error;
    const char* english;  // empty: no message at all
    const char* german;
  } cases[] = {
      {read, "EIO", "Input/output error", "Ein-/Ausgabefehler"},
      {open, "EACCES", "Permission denied", "Keine Berechtigung"},
      {open, "EMFILE", "Too many open files", "Too many open files"},
      {open, "ENOMEM", "Cannot allocate memory", "Cannot allocate memory"},
      {open, "EINTR", "", ""},
      {read, "EINTR", "", ""},
  };
  for (const auto& c : cases) {
    const std::string what = calls[c.at].Name + " failing with " + c.error;
    SCOPED_TRACE(what);
    Fresh(NegativeTable());
    const bool reported = *c.english != '\0';
    const Outcome o = Run(reported ? withMessage : script,
                          calls[c.at].Name + ":error=" + c.error +
                              ":when=" + std::to_string(Occurrence(calls, c.at)));
    EXPECT_TRUE(Trace()[c.at].Injected);
    EXPECT_EQ(o.ExitCode, 3) << o.Err;
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", "dump"}));
    if (!reported) {
      EXPECT_EQ(o.Err, "");
      EXPECT_EQ(Which(File(), {{"the new file", saved}}), "the new file");
      continue;
    }
    EXPECT_EQ(Which(File(), {{"the old file", NegativeTable()}, {"the defaults", DefaultTable()}}),
              "the old file");
    EXPECT_EQ(o.Err, std::string("duvo: cannot read the high scores in dhigh.duv: ") + c.english +
                         "; it will be kept as dhigh.duv.bak (or under a number if that is "
                         "taken) when the table is saved\n");
    EXPECT_EQ(Row("message", 1), "Achtung !");
    EXPECT_EQ(Row("message", 3), std::string("Beim Lesen von dhigh.duv: ") + c.german);
    EXPECT_EQ(Row("message", 4),
              "Die Datei wird beim Speichern als dhigh.duv.bak (oder mit Nummer) aufbewahrt !");
    EXPECT_EQ(Row("message", 5), "Taste, um fortzufahren . . .");
  }
}

// A directory named like the file: the reading side says it is no file and does not read it,
// the saving side stops with the report, and the directory keeps what it holds.
TEST_F(FaultRuns, ADirectoryInTheFilesPlaceIsReportedOnBothSidesAndKept) {
  fs::create_directories(dir_ / "dhigh.duv");
  std::ofstream(dir_ / "dhigh.duv" / "keep") << "k";
  const Outcome o = Run(PlayAGame +
                            "dump message\nkey x\nwait 20\nkey Enter\nwait 20\ndump report\n"
                            "key x\nwait 20\nkey Enter\nwait 20\n",
                        std::nullopt);
  EXPECT_EQ(o.ExitCode, 1) << o.Err;
  EXPECT_EQ(Row("message", 1), "Achtung !");
  EXPECT_EQ(Row("message", 2),
            "Die MURVEK-DUVO Highscore-Datei konnte nicht korrekt geladen werden !");
  EXPECT_EQ(Row("message", 3),
            "dhigh.duv ist keine gew\xC3\xB6hnliche Datei und wird nicht gelesen !");
  EXPECT_EQ(o.Err,
            "duvo: dhigh.duv is not a regular file: it is not read, and the table cannot be saved "
            "there\n"
            "duvo: cannot save the high scores in dhigh.duv: replacing dhigh.duv failed: Is a "
            "directory\n");
  EXPECT_EQ(Row("report", 1), "Fehler !");
  EXPECT_EQ(Row("report", 3), "Beim Ersetzen von dhigh.duv: Ist ein Verzeichnis");
  EXPECT_EQ(Row("report", 4),
            "dhigh.duv ist keine gew\xC3\xB6hnliche Datei und bleibt, wie es ist.");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", "dump"}));
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv" / "keep"), "k");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "dhigh.duv"), fs::directory_iterator()), 1);
}

}  // namespace
