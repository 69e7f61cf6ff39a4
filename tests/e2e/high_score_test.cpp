// The high-score table through the real program: name entry after a game, the file it leaves,
// the table shown in the next run, and a save that fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "e2e/run_duvo.h"
#include "support/high_score_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the program in a directory that outlives the run, so that a second run finds the file of
// the first. prefix goes before the program (to drop privileges, for instance).
class HighScoreRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir();
    fs::create_directories(dir_ / "dump");
    fs::permissions(dir_ / "dump", fs::perms::all);
  }

  DuvoRun Run(const std::string& script, const std::string& time = "2024-03-05T10:00:00",
              const std::string& prefix = "") {
    { std::ofstream(dir_ / "dump" / "script") << script; }
    FolderRun run;
    run.Folder = dir_;
    run.Script = "dump/script";
    run.Dump = "dump";
    run.Output = dir_ / "dump" / "std";
    run.Time = time;
    run.Prefix = prefix;
    return RunDuvoIn(run);
  }
  std::string Dump(const std::string& name) { return Slurp(dir_ / "dump" / (name + ".txt")); }
  // Row (counted from 1) of a text dump.
  std::string Row(const std::string& name, int row) {
    std::istringstream lines(Dump(name));
    std::string line;
    for (int i = 0; i < row; ++i) std::getline(lines, line);
    return line;
  }
  void Seed(const std::string& bytes) {
    std::ofstream(dir_ / "dhigh.duv", std::ios::binary) << bytes;
  }
  std::string File() { return Slurp(dir_ / "dhigh.duv"); }

  fs::path dir_;
};

TEST_F(HighScoreRuns, WithoutAFileTheMessageAndTheDefaultTableComeAfterTheGame) {
  const DuvoRun run = Run(PlayAGame +
                          "dump message\nkey x\nwait 20\ndump table\nkey Enter\nwait 20\n"
                          "dump second\nkey Enter\nwait 20\n");
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(Row("message", 1).substr(0, 9), "Achtung !");
  EXPECT_EQ(Row("message", 4).substr(0, 28), "Taste, um fortzufahren . . .");
  EXPECT_EQ(Row("table", 2),
            "┌┘                         DIE 100 BESTEN DUVO-ZOCKER                        └┐ ");
  EXPECT_EQ(Row("table", 7),
            "│     1.         00000     000            Murvek Bitfabrik       01.01.1990   │ ");
  EXPECT_EQ(Row("table", 25),
            "└─────────────────────────────────────────────────────────────────────────────┘ ");
  EXPECT_EQ(Row("second", 7), Row("table", 7)) << "player 2's screen shows the same table";
  EXPECT_EQ(Dump("second").find("Achtung"), std::string::npos) << "player 2 does not read";
  // Player 2's screen wrote the defaults back.
  EXPECT_EQ(File().size(), 4700u);
  EXPECT_EQ(
      FieldsOfPlace(File(), 100),
      (std::vector<std::string>{"     00000", "000", "    Murvek Bitfabrik", "01", "01", "1990"}));
}

TEST_F(HighScoreRuns, ANameTypedAfterAGameIsStoredAndShownInTheNextRun) {
  Seed(NegativeTable());
  const DuvoRun first = Run(PlayAGame +
                            "type Jürgen\nwait 10\ndump typing\nkey Enter\nwait 10\ndump p1\n"
                            "key Enter\nwait 20\ntype Zwei  \nkey Enter\nkey Enter\nwait 20\n");
  EXPECT_EQ(first.Status, 3) << first.Err;
  // While typing, the name stands at the left of the input bar.
  EXPECT_EQ(Row("typing", 7),
            "│     1.             0       0        Jürgen                      5. 3.2024   │ ");
  EXPECT_EQ(Row("p1", 7),
            "│     1.             0       0                      Jürgen        5. 3.2024   │ ");
  EXPECT_EQ(Row("p1", 8),
            "│     2.            -1       1                       Alt 1        1. 1.2000   │ ");
  const std::string file = File();
  EXPECT_EQ(FieldsOfPlace(file, 1),
            (std::vector<std::string>{"         0", "  0", "J\x81rgen", " 5", " 3", "2024"}));
  EXPECT_EQ(FieldsOfPlace(file, 2),
            (std::vector<std::string>{"         0", "  0", "Zwei", " 5", " 3", "2024"}));
  EXPECT_EQ(FieldsOfPlace(file, 3)[2], "Alt 1");
  EXPECT_EQ(FieldsOfPlace(file, 100)[2], "Alt 98");

  // The next run, a day later: both names are there before anyone types.
  const DuvoRun second = Run(PlayAGame +
                                 "wait 10\ndump again\nkey Esc\nkey Up\nkey Up\nwait 10\n"
                                 "dump top\nkey Enter\nwait 20\n",
                             "2024-03-06T10:00:00");
  EXPECT_EQ(second.Status, 3) << second.Err;
  // 0 is not above the 0s of places 1 and 2: player 1 comes third, shown on the top line.
  EXPECT_EQ(Row("again", 7),
            "│     3.             0       0                                    6. 3.2024   │ ");
  EXPECT_EQ(Row("top", 7),
            "│     1.             0       0                      Jürgen        5. 3.2024   │ ");
  EXPECT_EQ(Row("top", 8),
            "│     2.             0       0                        Zwei        5. 3.2024   │ ");
  EXPECT_EQ(Row("top", 9), Row("again", 7));
}

// The superuser may write anywhere, so a root run drops that right for the program.
std::string WithoutOverridingPermissions() {
  if (::geteuid() != 0) return "";
  return "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search,-fowner";
}

TEST_F(HighScoreRuns, AFailedSaveStopsWithAReportAndKeepsTheOldFile) {
  if (::geteuid() == 0 && std::system("command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "needs setpriv to run without the superuser's file rights";
  Seed(NegativeTable());
  // The lock file is there from an earlier save, so that the lock is taken and creating fails.
  std::ofstream(dir_ / "dhigh.duv.lock") << "";
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const DuvoRun run = Run(PlayAGame +
                              "type Eins\nkey Enter\nkey Enter\nwait 20\ntype Zwei\nkey Enter\n"
                              "wait 20\ndump report\nkey x\n",
                          "2024-03-05T10:00:00", WithoutOverridingPermissions());
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find("duvo: cannot save the high scores in dhigh.duv: creating the new file "
                         "beside dhigh.duv failed: Permission denied"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(Row("report", 1).substr(0, 8), "Fehler !");
  EXPECT_NE(Row("report", 2).find("dhigh.duv konnte nicht gespeichert werden !"),
            std::string::npos);
  EXPECT_NE(Row("report", 3).find("Keine Berechtigung"), std::string::npos) << Row("report", 3);
  EXPECT_EQ(Row("report", 4).find("Die bisherige Datei dhigh.duv bleibt unverändert."), 0u);
  EXPECT_EQ(File(), NegativeTable());
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", "dump"}));
}

// A failed save ends the program with status 1 whatever ends it after the report: the key that
// closes it, the end of the script, or quit.
TEST_F(HighScoreRuns, AFailedSaveEndsWithStatusOneWhateverEndsTheProgram) {
  const std::string untilReport = PlayAGame +
                                  "type Eins\nkey Enter\nkey Enter\nwait 20\ntype Zwei\nkey Enter\n"
                                  "wait 20\ndump report\n";
  const struct {
    const char* what;
    std::string after;
  } cases[] = {
      {"a key", "key x\n"},
      {"the end of the script", ""},
      {"quit", "quit\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "dhigh.duv");
    fs::create_directory(dir_ / "dhigh.duv");
    const DuvoRun run = Run(untilReport + c.after);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(Row("report", 1).substr(0, 8), "Fehler !");
  }
}

// A file the program may not read is kept whole as dhigh.duv.bak, the player is told so at the
// load and where it went after the save, and the new table is one the game can read back.
TEST_F(HighScoreRuns, AFileThatCannotBeReadIsKeptAsBak) {
  if (::geteuid() == 0 && std::system("command -v setpriv >/dev/null") != 0)
    GTEST_SKIP() << "needs setpriv to run without the superuser's file rights";
  Seed(NegativeTable());
  fs::permissions(dir_ / "dhigh.duv", fs::perms::none);
  const DuvoRun run = Run(PlayAGame +
                              "dump message\nkey x\nwait 20\nkey Enter\nwait 20\ndump kept\n"
                              "key x\nwait 20\nkey Enter\nwait 20\n",
                          "2024-03-05T10:00:00", WithoutOverridingPermissions());
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(Row("message", 3).find("Beim Lesen von dhigh.duv: Keine Berechtigung"), 0u);
  EXPECT_EQ(Row("message", 4)
                .find("Die Datei wird beim Speichern als dhigh.duv.bak (oder mit "
                      "Nummer) aufbewahrt !"),
            0u);
  EXPECT_EQ(Row("kept", 9).find("Die alte Datei ist als dhigh.duv.bak aufbewahrt."), 0u);
  EXPECT_EQ(run.Err,
            "duvo: cannot read the high scores in dhigh.duv: Permission denied; it will be kept as "
            "dhigh.duv.bak (or under a number if that is taken) when the table is saved\n"
            "duvo: the high-score file dhigh.duv could not be read (Permission denied); it is kept "
            "as dhigh.duv.bak\n");
  // The copy keeps the old file's mode 000; only so can this test read it back.
  EXPECT_EQ(fs::status(dir_ / "dhigh.duv.bak").permissions(), fs::perms::none);
  fs::permissions(dir_ / "dhigh.duv.bak", fs::perms::owner_read);
  EXPECT_EQ(Slurp(dir_ / "dhigh.duv.bak"), NegativeTable());
  EXPECT_EQ(fs::status(dir_ / "dhigh.duv").permissions(), fs::perms::owner_read);
  EXPECT_EQ(FieldsOfPlace(File(), 1)[2], "    Murvek Bitfabrik");
}

// A FIFO by the name of the file is never opened for reading, which would wait for a writer for
// ever: the program says so and goes on.
TEST_F(HighScoreRuns, AFifoInTheFilesPlaceDoesNotHoldTheProgramUp) {
  ASSERT_EQ(::mkfifo((dir_ / "dhigh.duv").c_str(), 0644), 0);
  const DuvoRun run =
      Run(PlayAGame + "dump message\nkey x\nwait 20\n", "2024-03-05T10:00:00", "timeout 30");
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(
      Row("message", 3).find("dhigh.duv ist keine gewöhnliche Datei und wird nicht gelesen !"), 0u);
  EXPECT_TRUE(fs::is_fifo(dir_ / "dhigh.duv"));
}

}  // namespace
