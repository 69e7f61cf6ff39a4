// The real program saving while another program holds the lock on its high-score file (flock(1)
// holding it, as another game in the middle of its save does): it waits and says so, keeps both
// programs' places, and lets the player give up with Esc. A lock that cannot be taken at all is a
// failed save, and the lock file is shared as the table is.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_duvo.h"
#include "support/high_score_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string WaitingLine =
    "duvo: dhigh.duv.lock is held by another program; waiting to save the high scores (Esc "
    "gives up)\n";
const std::string GaveUpLine =
    "duvo: gave up waiting for dhigh.duv.lock: the high scores were not saved\n";

// Both players type a name after the game; player 2's Enter starts the save. While the game waits
// for the lock every poll of the keyboard is a try of a tenth of a second, so a wait of 1 here is
// about a second of real time.
const std::string UpToTheSave =
    PlayAGame + "type Eins\nkey Enter\nkey Enter\nwait 20\ntype Zwei\nkey Enter\n";

bool CanRun(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The table another program saves while it holds the lock: 5 points for "Halter" on top of the
// old places.
std::string HoldersTable() {
  const std::string old = NegativeTable();
  std::string bytes = StoredText("         5") + StoredText("  1") + StoredText("Halter") +
                      StoredText(" 1") + StoredText(" 1") + StoredText("2000");
  // Places 1 to 99 of the old table follow: everything but its last entry of six fields.
  size_t end = 0;
  for (int field = 0; field < 99 * 6; ++field) end = old.find('\x07', end) + 1;
  return bytes + old.substr(0, end);
}

// flock(1) holding dhigh.duv.lock in dir while command runs, in a process group of its own.
class Holder {
 public:
  Holder(const fs::path& dir, const std::string& command) : dir_(dir) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::execlp("flock", "flock", "dhigh.duv.lock", "sh", "-c", command.c_str(),
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Holder() {
    if (pid_ <= 0 || ended_) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  // Whether it holds the lock within a few seconds: another flock(1) may not take it.
  bool Holds() const {
    const std::string probe = "cd '" + dir_.string() + "' && flock -n -E 75 dhigh.duv.lock true";
    for (int i = 0; i < 500; ++i) {
      const int raw = std::system(probe.c_str());
      if (WIFEXITED(raw) && WEXITSTATUS(raw) == 75) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Its exit status once it has ended.
  int Status() {
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    ended_ = true;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

 private:
  fs::path dir_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

class HighScoreLock : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanRun("flock")) GTEST_SKIP() << "needs flock(1) from util-linux";
    dir_ = NewScratchDir("folder");
    Fresh();
  }

  void Fresh() {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "dump");
    fs::permissions(dir_ / "dump", fs::perms::all);
    std::ofstream(dir_ / "dhigh.duv", std::ios::binary) << NegativeTable();
  }

  // before runs in the shell first (a umask); prefix goes before the program (another user).
  DuvoRun Run(const std::string& script, const std::string& prefix = "",
              const std::string& env = "", const std::string& before = "") {
    { std::ofstream(dir_ / "dump" / "script") << script; }
    FolderRun run;
    run.Folder = dir_;
    run.Script = "dump/script";
    run.Dump = "dump";
    run.Output = dir_ / "dump" / "std";
    run.Before = before;
    run.Env = env;
    run.Prefix = prefix;
    return RunDuvoIn(run);
  }

  std::string Dump(const std::string& name) const { return Slurp(dir_ / "dump" / (name + ".txt")); }
  // Rows first to last (counted from 1) of a text dump.
  std::string Rows(const std::string& name, int first, int last) const {
    std::istringstream lines(Dump(name));
    std::string line;
    std::string rows;
    for (int i = 1; i <= last && std::getline(lines, line); ++i)
      if (i >= first) rows += line + "\n";
    return rows;
  }
  // A row without its trailing blanks.
  std::string Row(const std::string& name, int row) const {
    std::string line = Rows(name, row, row);
    line.erase(line.find_last_not_of(" \n") + 1);
    return line;
  }
  std::string File() const { return Slurp(dir_ / "dhigh.duv"); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Whether a row of a dump begins with text.
  bool Begins(const std::string& dump, int row, const std::string& text) const {
    return Row(dump, row).compare(0, text.size(), text) == 0;
  }

  // The box over the table's head while the game waits.
  void ExpectWaitingBox(const std::string& dump) const {
    EXPECT_TRUE(Begins(dump, 1, "╔═════")) << Row(dump, 1);
    EXPECT_TRUE(Begins(dump, 2, "║ Bitte warten !")) << Row(dump, 2);
    EXPECT_TRUE(
        Begins(dump, 3, "║ Ein anderes Programm sperrt gerade die MURVEK-DUVO Highscore-Datei !"))
        << Row(dump, 3);
    EXPECT_TRUE(Begins(dump, 5, "║ Esc, um ohne Speichern abzubrechen . . .")) << Row(dump, 5);
    EXPECT_TRUE(Begins(dump, 6, "╚═════")) << Row(dump, 6);
  }

  fs::path dir_;
};

// The holder keeps the lock for seconds, longer than any wait of the game once was, and saves its
// own table before it lets go. The game waits, saying so, and then adds its places to the
// holder's table.
TEST_F(HighScoreLock, TheWaitingGamesPlacesAndTheHoldersBothSurvive) {
  std::ofstream(dir_ / "theirs", std::ios::binary) << HoldersTable();
  Holder holder(dir_, "sleep 7 && mv theirs dhigh.duv");
  ASSERT_TRUE(holder.Holds());
  const DuvoRun run = Run(UpToTheSave + "wait 1\ndump waiting\nwait 100\n");
  EXPECT_EQ(holder.Status(), 0);
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_EQ(run.Err, WaitingLine);
  const std::string file = File();
  const char* top[] = {"Halter", "Eins", "Zwei", "Alt 1"};
  for (int place = 1; place <= 4; ++place)
    EXPECT_EQ(NameAt(file, place), top[place - 1]) << "place " << place;
  EXPECT_EQ(NameAt(file, 100), "Alt 97");
  ExpectWaitingBox("waiting");
  EXPECT_NE(Rows("waiting", 7, 25).find("Zwei"), std::string::npos) << "the places stay in sight";
  EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", "dump"}));
}

// Once the lock comes free the box is gone: the screen and the table are those of the same game
// that never waited.
TEST_F(HighScoreLock, AfterTheWaitTheScreenIsAsWithoutIt) {
  const std::string script = UpToTheSave + "wait 1\ndump waiting\nwait 100\ndump after\n";
  DuvoRun waited;
  {
    Holder holder(dir_, "sleep 2");
    ASSERT_TRUE(holder.Holds());
    waited = Run(script);
  }
  EXPECT_EQ(waited.Status, 3) << waited.Err;
  EXPECT_EQ(waited.Err, WaitingLine);
  ExpectWaitingBox("waiting");
  const std::string screen = Dump("after");
  const std::string picture = Slurp(dir_ / "dump" / "after.png");
  const std::string file = File();

  Fresh();
  const DuvoRun alone = Run(script);
  EXPECT_EQ(alone.Status, 3) << alone.Err;
  EXPECT_EQ(alone.Err, "");
  EXPECT_EQ(screen, Dump("after"));
  EXPECT_EQ(picture, Slurp(dir_ / "dump" / "after.png"));
  EXPECT_EQ(file, File());
}

// Esc while waiting gives up: the places stay on the screen under a box that says they were not
// saved, the table file is as it was, and the program ends with status 1 at the next key or
// whatever else ends it. Keys before Esc are ignored.
TEST_F(HighScoreLock, EscWhileWaitingGivesUpAndLeavesTheTableAlone) {
  const struct {
    const char* what;
    const char* after;
  } cases[] = {
      {"a key after Esc", "key x\nwait 20\n"},
      {"the end of the script", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    struct stat before {};
    ASSERT_EQ(::stat((dir_ / "dhigh.duv").c_str(), &before), 0);
    Holder holder(dir_, "sleep 120");
    ASSERT_TRUE(holder.Holds());
    const DuvoRun run = Run(UpToTheSave +
                            "wait 1\ndump waiting\nkey x\nkey Enter\nkey Space\nwait 1\n"
                            "dump still\nkey Esc\nwait 1\ndump gaveup\n" +
                            c.after);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Err, WaitingLine + GaveUpLine);
    ExpectWaitingBox("waiting");
    ExpectWaitingBox("still");
    EXPECT_TRUE(Begins("gaveup", 2, "║ Abgebrochen !")) << Row("gaveup", 2);
    EXPECT_TRUE(Begins("gaveup", 3,
                       "║ Die MURVEK-DUVO Highscore-Datei dhigh.duv wurde nicht gespeichert !"))
        << Row("gaveup", 3);
    EXPECT_TRUE(Begins("gaveup", 4, "║ Die neuen Einträge in der Liste unten gehen verloren."))
        << Row("gaveup", 4);
    EXPECT_TRUE(Begins("gaveup", 5, "║ Taste, um das Programm zu beenden . . ."))
        << Row("gaveup", 5);
    EXPECT_EQ(Rows("gaveup", 7, 25), Rows("waiting", 7, 25)) << "the places stay as they were";
    EXPECT_NE(Rows("gaveup", 7, 25).find("Zwei"), std::string::npos);
    EXPECT_EQ(File(), NegativeTable());
    struct stat after {};
    ASSERT_EQ(::stat((dir_ / "dhigh.duv").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the table file was replaced";
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", "dump"}));
  }
}

// The program ended while it waits (the script runs out, as a window may be closed) did not save
// the new places: status 1, the table as it was.
TEST_F(HighScoreLock, EndedWhileWaitingIsAFailedSave) {
  Holder holder(dir_, "sleep 120");
  ASSERT_TRUE(holder.Holds());
  const DuvoRun run = Run(UpToTheSave + "wait 1\ndump waiting\n");
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_EQ(run.Err, WaitingLine);
  ExpectWaitingBox("waiting");
  EXPECT_EQ(File(), NegativeTable());
}

// A lock that cannot be taken at all (the name is a directory, another user's private file, a
// FIFO or a link, or there is none and this user may not make one) is a failed save: the report,
// status 1, the table untouched.
TEST_F(HighScoreLock, ALockThatCannotBeTakenIsAFailedSave) {
  const bool root = ::geteuid() == 0 && CanRun("setpriv");
  const std::string anotherUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  const std::string withoutOverride =
      "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search,-fowner";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;  // given the folder
    std::string prefix;                         // needs the superuser when not empty
    const char* english;
    const char* german;
  } cases[] = {
      {"a directory", [](const fs::path& d) { fs::create_directory(d / "dhigh.duv.lock"); }, "",
       "Is a directory", "Ist ein Verzeichnis"},
      {"another user's private file",
       [](const fs::path& d) {
         std::ofstream(d / "dhigh.duv.lock") << "";
         fs::permissions(d / "dhigh.duv.lock", fs::perms::owner_read | fs::perms::owner_write);
         if (::chown((d / "dhigh.duv.lock").c_str(), 4321, 4321) != 0) std::abort();
         // Everything else is the player's to change.
         fs::permissions(d, fs::perms::all);
         ::chmod((d / "dhigh.duv").c_str(), 0666);
       },
       anotherUser, "Permission denied", "Keine Berechtigung"},
      {"a FIFO", [](const fs::path& d) { ::mkfifo((d / "dhigh.duv.lock").c_str(), 0666); }, "",
       "Operation not supported", "Operation not supported"},
      {"a link", [](const fs::path& d) { fs::create_symlink("elsewhere", d / "dhigh.duv.lock"); },
       "", "Too many levels of symbolic links", "Too many levels of symbolic links"},
      {"none, in a folder this user may not write",
       [](const fs::path& d) { ::chmod(d.c_str(), 0555); }, withoutOverride, "Permission denied",
       "Keine Berechtigung"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.prefix.empty() && !root) continue;  // needs the superuser to act as another user
    Fresh();
    c.make(dir_);
    const bool lockThere = fs::exists(fs::symlink_status(dir_ / "dhigh.duv.lock"));
    const DuvoRun run =
        Run(UpToTheSave + "wait 20\ndump report\nkey x\nwait 20\n", "timeout 60 " + c.prefix);
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_EQ(run.Err, std::string("duvo: cannot save the high scores in dhigh.duv: locking "
                                   "dhigh.duv.lock failed: ") +
                           c.english + "\n");
    EXPECT_EQ(Row("report", 1), "Fehler !");
    EXPECT_EQ(Row("report", 3), std::string("Beim Sperren von dhigh.duv.lock: ") + c.german);
    EXPECT_EQ(Row("report", 4), "Die bisherige Datei dhigh.duv bleibt unverändert.");
    EXPECT_EQ(File(), NegativeTable());
    std::vector<std::string> expected = {"dhigh.duv", "dhigh.duv.lock", "dump"};
    if (!lockThere) expected.erase(expected.begin() + 1);
    EXPECT_EQ(Entries(), expected);
    ::chmod(dir_.c_str(), 0755);
  }
}

// Two users share the folder through a group: the first, whose umask keeps everything private,
// makes the lock file; it gets the table's mode and group, so that the second can lock it too.
TEST_F(HighScoreLock, TheLockFileIsSharedAsTheTableIs) {
  if (::geteuid() != 0 || !CanRun("setpriv")) GTEST_SKIP() << "needs the superuser and setpriv";
  constexpr gid_t Players = 4710;
  fs::permissions(dir_, fs::perms::all);
  ASSERT_EQ(::chown((dir_ / "dhigh.duv").c_str(), 0, Players), 0);
  ASSERT_EQ(::chmod((dir_ / "dhigh.duv").c_str(), 0664), 0);
  const std::string first = "setpriv --reuid=4701 --regid=4702 --groups=4710";
  const std::string second = "setpriv --reuid=4703 --regid=4703 --groups=4710";
  const std::string game = UpToTheSave + "wait 20\nkey Enter\nwait 20\n";

  const DuvoRun made = Run(game, first, "", "umask 077 && ");
  EXPECT_EQ(made.Status, 3) << made.Err;
  EXPECT_EQ(made.Err, "");
  struct stat lock {};
  ASSERT_EQ(::stat((dir_ / "dhigh.duv.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_uid, 4701u);
  EXPECT_EQ(lock.st_gid, Players);
  EXPECT_EQ(lock.st_mode & 07777, 0664u);

  const std::string probe =
      "cd '" + dir_.string() + "' && " + second + " flock -n dhigh.duv.lock true 2>/dev/null";
  EXPECT_EQ(std::system(probe.c_str()), 0) << "the second user cannot lock it";
  // The first user's screen dumps are private to the first user.
  fs::remove(dir_ / "dump" / "final.png");
  fs::remove(dir_ / "dump" / "final.txt");
  const DuvoRun next = Run(game, second, "", "umask 077 && ");
  EXPECT_EQ(next.Status, 3) << next.Err;
  EXPECT_EQ(next.Err, "");
}

// A recorded run that waited for the lock replays exactly, without waiting: every busy answer
// comes from the recording. So does one given up with Esc.
TEST_F(HighScoreLock, ARecordedWaitReplays) {
  const struct {
    const char* what;
    const char* hold;
    std::string script;
    int status;
  } cases[] = {
      {"a wait, then the save", "sleep 2", UpToTheSave + "wait 60\nkey Enter\nwait 20\n", 3},
      {"a wait given up", "sleep 120", UpToTheSave + "wait 1\nkey Esc\nwait 1\n", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    DuvoRun recorded;
    {
      Holder holder(dir_, c.hold);
      ASSERT_TRUE(holder.Holds());
      recorded = Run(c.script, "", "DUVO_RECORD=run.duvrec");
    }
    ASSERT_EQ(recorded.Status, c.status) << recorded.Err;
    ASSERT_NE(recorded.Err.find(WaitingLine), std::string::npos) << "the run did not wait";
    ASSERT_TRUE(fs::exists(dir_ / "dump" / "final.png"));

    const fs::path elsewhere = NewScratchDir("replay");
    fs::create_directories(elsewhere / "dump");
    const auto start = std::chrono::steady_clock::now();
    const int raw =
        std::system(("cd '" + elsewhere.string() +
                     "' && env -u DISPLAY DUVO_BACKEND=headless DUVO_DUMP=dump DUVO_REPLAY='" +
                     (dir_ / "run.duvrec").string() + "' '" DUVO_BINARY "' >stdout 2>stderr")
                        .c_str());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status) << Slurp(elsewhere / "stderr");
    EXPECT_EQ(Slurp(elsewhere / "stderr"), recorded.Err);
    EXPECT_EQ(Slurp(elsewhere / "dump" / "final.txt"), Dump("final"));
    EXPECT_EQ(Slurp(elsewhere / "dump" / "final.png"), Slurp(dir_ / "dump" / "final.png"));
    if (c.status == 3) {
      EXPECT_EQ(Slurp(elsewhere / "dump" / "dhigh.duv"), File());
    }
  }
}

}  // namespace
