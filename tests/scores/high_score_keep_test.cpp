// What a save keeps of the file it replaces: a damaged or unreadable file as "dhigh.duv.bak" (or
// under the next free number),
// the file's mode, the file a symbolic link names, anything that is not a regular file, and the
// places another program saved meanwhile.
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "pc/dos/high_score_file_calls.h"
#include "scores/ranking.h"
#include "scores_test_support.h"

namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A table whose places all carry the name and scores from top down.
std::string TableOf(const std::string& name, int top) {
  const auto saved = HighScoreTable;
  for (int place = 1; place <= HighScorePlaces; ++place) {
    HighScoreTable[place] = DefaultHighScoreEntry;
    HighScoreTable[place].ScoreText = RightAligned(std::to_string(top - 10 * place), 10);
    HighScoreTable[place].Name = name + " " + std::to_string(place);
  }
  const std::string bytes = HighScoreBytes();
  HighScoreTable = saved;
  return bytes;
}

// As the high-score screen takes a place for a result.
void TakePlace(int32_t score, const std::string& name) {
  const int place = RankResult(score);
  ASSERT_GT(place, 0);
  HighScoreTable[place] = ResultEntry(score, 1, Date{2024, 3, 5});
  HighScoreTable[place].Name = name;
  NoteNewHighScore(score, HighScoreTable[place]);
}

// Files may grow to bytes while it lives; a write beyond fails instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    ::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit previous_{};
  sighandler_t previousHandler_ = nullptr;
};

using KeepingTheFile = ScoresTest;

TEST_F(KeepingTheFile, DamagedFilesAreReadAsTheyAreAndKeptAsBakAtTheSave) {
  const std::string whole = TableOf("Alt", 5000);
  const struct {
    const char* what;
    std::string bytes;
    bool kept;
  } cases[] = {
      {"a whole table", whole, false},
      {"half a table", whole.substr(0, whole.size() / 2), true},
      {"bytes after the last field", whole + "mehr", true},
      {"a name beyond its capacity", "\x37\x07\x37\x07" + std::string(25, 'x') + "\x07", true},
      {"empty", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : FilesInDir()) fs::remove(name);
    FreshScreen();
    WriteFile(HighScoreFileName, c.bytes);
    WriteFile(BackupFileName, "an older copy");
    LoadHighScores();
    EXPECT_EQ(Line(0), "") << "a readable file gives no message";
    TakePlace(4995, "Neu");
    Host().Reads.clear();
    if (c.kept) Host().TypeLater("x");
    EXPECT_EQ(SaveHighScores(), c.kept) << "the screen is to be drawn again after a report";
    EXPECT_EQ(ReadFile(HighScoreFileName), HighScoreBytes());
    // The older copy may be the only one of a real table: the damaged file goes beside it.
    EXPECT_EQ(ReadFile(BackupFileName), "an older copy");
    EXPECT_EQ(fs::exists("dhigh.duv.2.bak"), c.kept);
    if (!c.kept) continue;
    EXPECT_EQ(ReadFile("dhigh.duv.2.bak"), c.bytes);
    ASSERT_EQ(Host().Reads.size(), 1u) << "the report waits for a key";
    EXPECT_EQ(Utf8Row(Host().Reads[0].Text, 0).substr(0, 9), "Achtung !");
    EXPECT_EQ(Utf8Row(Host().Reads[0].Text, 1)
                  .find("Die MURVEK-DUVO Highscore-Datei dhigh.duv war beschädigt !"),
              0u);
    EXPECT_EQ(
        Utf8Row(Host().Reads[0].Text, 2).find("Die alte Datei ist als dhigh.duv.2.bak aufbewahrt."),
        0u);
  }
}

TEST_F(KeepingTheFile, AHugeFileIsReadOnlyToItsLimitAndKept) {
  // Two gigabytes without a terminator, sparse: no disk is used.
  { std::ofstream(HighScoreFileName, std::ios::binary); }
  fs::resize_file(HighScoreFileName, uintmax_t{2} << 30);
  const auto start = std::chrono::steady_clock::now();
  LoadHighScores();
  const auto took = std::chrono::steady_clock::now() - start;
  // Reading it all takes many seconds; the limit takes a blink.
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_EQ(HighScoreTable[1].ScoreText, DefaultHighScoreEntry.ScoreText);
  Host().TypeLater("x");  // for the report of the kept file
  SaveHighScores();
  EXPECT_EQ(ReadFile(HighScoreFileName), HighScoreBytes());
  EXPECT_EQ(fs::file_size(BackupFileName), uintmax_t{2} << 30);
}

TEST_F(KeepingTheFile, TheNewFileHasTheOldFilesMode) {
  const struct {
    mode_t old;
    mode_t expected;
  } cases[] = {
      {0600, 0600},
      {0444, 0444},
      {0640, 0640},
      {0664, 0664},
      // Always readable by its owner, so that the game can read its table back.
      {0000, 0400},
      {0200, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.old));
    WriteFile(HighScoreFileName, HighScoreBytes());
    fs::permissions(HighScoreFileName, static_cast<fs::perms>(c.old));
    SaveHighScores();
    EXPECT_EQ(ModeOf(HighScoreFileName), c.expected);
    EXPECT_EQ(ReadFile(HighScoreFileName), HighScoreBytes());
  }
  // A new file has the mode of any new file.
  fs::remove(HighScoreFileName);
  const mode_t umask = ::umask(027);
  SaveHighScores();
  ::umask(umask);
  EXPECT_EQ(ModeOf(HighScoreFileName), 0640u);
}

TEST_F(KeepingTheFile, ASymbolicLinkIsFollowedToTheFileItNames) {
  fs::create_directories("elsewhere");
  const std::string table = TableOf("Privat", 9000);
  WriteFile("elsewhere/scores", table);
  fs::permissions("elsewhere/scores", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("scores", "elsewhere/link");  // relative to the link's own directory
  fs::create_symlink("elsewhere/link", HighScoreFileName);
  LoadHighScores();
  EXPECT_EQ(HighScoreTable[1].Name, "Privat 1");
  TakePlace(8995, "Neu");
  SaveHighScores();
  EXPECT_TRUE(fs::is_symlink(HighScoreFileName));
  EXPECT_EQ(fs::read_symlink(HighScoreFileName), "elsewhere/link");
  EXPECT_EQ(ReadFile("elsewhere/scores"), HighScoreBytes());
  EXPECT_EQ(ModeOf("elsewhere/scores"), 0600u);
  EXPECT_EQ(SortedFilesInDir(), (std::vector<std::string>{HighScoreFileName, "elsewhere"}));
  std::vector<std::string> there;
  for (const auto& e : fs::directory_iterator("elsewhere")) there.push_back(e.path().filename());
  std::sort(there.begin(), there.end());
  EXPECT_EQ(there, (std::vector<std::string>{"link", "scores", "scores.lock"}));

  // A link to a file not there yet: the save makes it.
  fs::remove(HighScoreFileName);
  fs::create_symlink("elsewhere/new", HighScoreFileName);
  Host().TypeLater("x");
  LoadHighScores();
  EXPECT_EQ(Line(0), "Achtung !");
  SaveHighScores();
  EXPECT_TRUE(fs::is_symlink(HighScoreFileName));
  EXPECT_EQ(ReadFile("elsewhere/new"), HighScoreBytes());
}

// Opening a FIFO for reading waits for a writer, and /dev/zero never ends: neither is opened.
// A hang would end the test binary after ten seconds.
TEST_F(KeepingTheFile, NamesThatAreNotRegularFilesAreNeitherReadNorReplaced) {
  const struct {
    const char* what;
    void (*make)();
    const char* readLine;
    const char* saveLine;
  } cases[] = {
      {"a FIFO", [] { ASSERT_EQ(::mkfifo(HighScoreFileName, 0644), 0); },
       "dhigh.duv ist keine gewöhnliche Datei und wird nicht gelesen !",
       "Beim Ersetzen von dhigh.duv: Keine gewöhnliche Datei"},
      {"a link to /dev/zero", [] { fs::create_symlink("/dev/zero", HighScoreFileName); },
       "/dev/zero ist keine gewöhnliche Datei und wird nicht gelesen !",
       "Beim Ersetzen von /dev/zero: Keine gewöhnliche Datei"},
      {"a directory", [] { fs::create_directory(HighScoreFileName); },
       "dhigh.duv ist keine gewöhnliche Datei und wird nicht gelesen !",
       "Beim Ersetzen von dhigh.duv: Ist ein Verzeichnis"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : FilesInDir()) fs::remove_all(name);
    c.make();
    const fs::file_status before = fs::symlink_status(HighScoreFileName);
    FreshScreen();
    Host().DropKeys();
    Host().TypeLater("x");
    ::alarm(10);
    LoadHighScores();
    EXPECT_EQ(Line(0), "Achtung !");
    EXPECT_EQ(Line(2), c.readLine);
    EXPECT_EQ(HighScoreTable[1].Name, DefaultHighScoreEntry.Name);
    // The report waits for a key that never comes; the host gives up by throwing.
    EXPECT_THROW(SaveHighScores(), std::runtime_error);
    ::alarm(0);
    EXPECT_EQ(Line(0), "Fehler !");
    EXPECT_EQ(Line(2), c.saveLine);
    EXPECT_EQ(Line(3), "dhigh.duv ist keine gewöhnliche Datei und bleibt, wie es ist.");
    EXPECT_EQ(fs::symlink_status(HighScoreFileName).type(), before.type());
  }
}

// The report's last line says what became of the file that was there before the save.
TEST_F(KeepingTheFile, TheReportSaysWhatBecameOfTheEarlierFile) {
  const struct {
    const char* what;
    bool file;
    const char* last;
  } cases[] = {
      {"no earlier file", false, "Die Datei dhigh.duv wurde nicht angelegt."},
      {"an earlier file", true, "Die bisherige Datei dhigh.duv bleibt unverändert."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : FilesInDir()) fs::remove_all(name);
    if (c.file) WriteFile(HighScoreFileName, "alt");
    FreshScreen();
    {
      const FileSizeLimit limit(100);
      EXPECT_THROW(SaveHighScores(), std::runtime_error);
    }
    EXPECT_EQ(Line(0), "Fehler !");
    EXPECT_EQ(Line(3), c.last);
    EXPECT_EQ(NotedFailure(), ExitStatus::SaveFailed)
        << "whatever ends the program now ends it with 1";
    EXPECT_EQ(fs::exists(HighScoreFileName), c.file);
    if (c.file) {
      EXPECT_EQ(ReadFile(HighScoreFileName), "alt");
    }
  }
}

// Another program takes the lock and saves its table while this one is about to save: this one
// waits for the lock, then finds the other's table and adds its own place to it. Without the
// lock it would have written its own table, and the other's rename would have dropped it.
TEST_F(KeepingTheFile, ASaveWaitsForTheLockAndKeepsWhatTheOtherSaved) {
  WriteFile(HighScoreFileName, TableOf("Alt", 5000));
  LoadHighScores();
  TakePlace(4975, "Hier");  // place 3
  const std::string others = TableOf("Fremd", 5005);

  int locked[2];
  ASSERT_EQ(::pipe(locked), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    const int fd = ::open(LockFileName, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(2);
    if (::write(locked[1], "l", 1) != 1) ::_exit(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream("other.tmp", std::ios::binary) << others;
    ::_exit(std::rename("other.tmp", HighScoreFileName) == 0 ? 0 : 4);
  }
  char c = 0;
  ASSERT_EQ(::read(locked[0], &c, 1), 1);
  SaveHighScores();
  int status = 0;
  ::waitpid(other, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(locked[0]);
  ::close(locked[1]);

  ResetHighScores();
  LoadHighScores();
  EXPECT_EQ(HighScoreTable[3].Name, "Fremd 3");  // 4975, as much as this game's
  EXPECT_EQ(HighScoreTable[4].Name, "Hier");
  EXPECT_EQ(HighScoreTable[5].Name, "Fremd 4");
  EXPECT_EQ(HighScoreTable[100].Name, "Fremd 99");
}

}  // namespace
