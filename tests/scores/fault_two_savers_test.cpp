// Two programs saving the high-score file in the same directory at the same moment: the file is
// always one table whole, never missing, and no temporary file stays behind.
//
// DUVO_FAULTS_LONG=1 saves many more times.
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "fault_run.h"
#include "scores_test_support.h"

namespace {

using namespace fault_run;

int64_t NowMicroseconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadWhole(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[8192];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return bytes;
}

// Every place with the same name: tables of different lengths, so that a mixture shows.
void FillNames(const std::string& name) {
  for (int place = 1; place <= HighScorePlaces; ++place) HighScoreTable[place].Name = name;
}

using TwoSavers = ScoresTest;

// A saver's process: waits for the start (the other end of go closing), saves its table rounds
// times and writes to spans when it began and when it was done.
[[noreturn]] void SaveOverAndOver(const std::string& name, int rounds, int go, int spans) {
  try {
    FillNames(name);
    char c = 0;
    if (::read(go, &c, 1) != 0) ::_exit(3);
    const int64_t began = NowMicroseconds();
    for (int r = 0; r < rounds; ++r) SaveHighScores();
    const int64_t times[2] = {began, NowMicroseconds()};
    if (::write(spans, times, sizeof times) != sizeof times) ::_exit(4);
    ::_exit(0);
  } catch (...) {
    ::_exit(2);  // a save failed and its report waited for a key
  }
}

// What the reads of the file found while the savers ran, and how each saver ended.
struct Watched {
  int Reads = 0;
  int Lost = 0;   // no file
  int Mixed = 0;  // neither of the two tables
  int Status[2] = {-1, -1};
};

// Reads the file as fast as it can until both savers have ended.
Watched WatchTheFile(const pid_t (&savers)[2], const std::string (&tables)[2]) {
  Watched w;
  int running = 2;
  while (running > 0) {
    const std::optional<std::string> seen = ReadWhole(HighScoreFileName);
    ++w.Reads;
    if (!seen)
      ++w.Lost;
    else if (*seen != tables[0] && *seen != tables[1])
      ++w.Mixed;
    for (int k = 0; k < 2; ++k)
      if (w.Status[k] == -1 && ::waitpid(savers[k], &w.Status[k], WNOHANG) == savers[k]) --running;
  }
  return w;
}

// Two processes released at the same moment save their own table over and over while this one
// reads the file as fast as it can.
TEST_F(TwoSavers, SavingAtOnceLeavesOneTableWholeAtEveryMoment) {
  const int rounds = LongRun() ? 20000 : 400;
  const std::string names[2] = {"A", "Bbbbbbbbbbbbbbbbbbbb"};
  std::string tables[2];
  for (int k = 0; k < 2; ++k) {
    FillNames(names[k]);
    tables[k] = HighScoreBytes();
  }
  WriteFile(HighScoreFileName, tables[0]);

  int go[2];
  int spans[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(spans), 0);
  pid_t savers[2];
  for (int k = 0; k < 2; ++k) {
    savers[k] = ::fork();
    ASSERT_GE(savers[k], 0);
    if (savers[k] != 0) continue;
    ::close(go[1]);
    SaveOverAndOver(names[k], rounds, go[0], spans[1]);
  }
  ::close(go[0]);
  ::close(go[1]);
  ::close(spans[1]);

  const Watched w = WatchTheFile(savers, tables);
  int64_t times[2][2] = {};
  const ssize_t got = ::read(spans[0], times, sizeof times);
  ::close(spans[0]);

  for (int k = 0; k < 2; ++k)
    EXPECT_TRUE(WIFEXITED(w.Status[k]) && WEXITSTATUS(w.Status[k]) == 0) << "saver " << k;
  EXPECT_EQ(w.Lost, 0) << "of " << w.Reads << " reads";
  EXPECT_EQ(w.Mixed, 0) << "of " << w.Reads << " reads";
  const std::string left = ReadFile(HighScoreFileName);
  EXPECT_TRUE(left == tables[0] || left == tables[1]) << left.size() << " bytes";
  EXPECT_EQ(SortedFilesInDir(), (std::vector<std::string>{HighScoreFileName, LockFileName}));
  // The two really saved at the same time: each began before the other had finished.
  ASSERT_EQ(got, static_cast<ssize_t>(sizeof times));
  EXPECT_LT(times[0][0], times[1][1]);
  EXPECT_LT(times[1][0], times[0][1]);
}

// Names the program would choose for its temporary file, already taken by another program's
// save under the same process id or by a link to elsewhere: the save writes through none of them.
TEST_F(TwoSavers, TemporaryNamesAlreadyTakenAreLeftAlone) {
  const std::string stem = std::string(HighScoreFileName) + "." + std::to_string(::getpid());
  const std::string taken[2] = {stem + ".tmp", stem + ".1.tmp"};
  const std::filesystem::path elsewhere = dir_.string() + "-elsewhere";
  WriteFile(elsewhere.string(), "not a table");
  WriteFile(taken[0], "half a table");
  std::filesystem::create_symlink(elsewhere, taken[1]);
  WriteFile(HighScoreFileName, HighScoreBytes());
  FillNames("Neu");
  SaveHighScores();
  EXPECT_EQ(ReadFile(HighScoreFileName), HighScoreBytes());
  EXPECT_EQ(ReadFile(taken[0]), "half a table");
  EXPECT_TRUE(std::filesystem::is_symlink(taken[1]));
  EXPECT_EQ(ReadFile(elsewhere.string()), "not a table");
  EXPECT_EQ(SortedFilesInDir(),
            (std::vector<std::string>{HighScoreFileName, taken[1], taken[0], LockFileName}));
  std::filesystem::remove(elsewhere);
}

// The real program twice in one directory, both loading the same table at the start and saving
// after their games, one held by strace so that the saves meet in a chosen way.
class TwoPrograms : public FaultRuns {
 protected:
  void SetUp() override {
    FaultRuns::SetUp();
    if (!StraceUsable()) GTEST_SKIP() << "strace is missing or may not trace child processes";
  }

  // Each program alone over the seed: the calls it makes.
  void Learn(const std::string& seed) {
    for (int k = 0; k < 2; ++k) {
      Fresh(seed);
      ASSERT_EQ(Run(scripts_[k], "", names_[k]).ExitCode, 3);
      calls_[k] = Trace(names_[k]);
    }
  }

  // Holds program k for a while on entering the first call of that name in its save.
  std::string Held(int k, const std::string& call, const std::string& delay) {
    const std::vector<Call>& calls = calls_[k];
    const size_t at = Find(calls, call + "(", Find(calls, "flock("));
    EXPECT_LT(at, calls.size()) << call;
    return call + ":delay_enter=" + delay +
           ":when=" + std::to_string(at < calls.size() ? Occurrence(calls, at) : 1);
  }

  struct Together {
    int Status[2] = {-1, -1};
    bool BothUnderWay = false;  // two temporary files were there at one moment
    int Lost = 0;               // looks that found no file
  };

  // Starts both commands at once and watches the directory until both have ended.
  Together RunTogether(const std::string (&commands)[2]) {
    Together t;
    pid_t runs[2];
    for (int k = 0; k < 2; ++k) {
      runs[k] = ::fork();
      if (runs[k] == 0) {
        ::execl("/bin/sh", "sh", "-c", commands[k].c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
    }
    int running = 2;
    while (running > 0) {
      int temporary = 0;
      for (const std::string& name : Entries()) temporary += IsTemporaryName(name) ? 1 : 0;
      t.BothUnderWay = t.BothUnderWay || temporary == 2;
      t.Lost += HasFile() ? 0 : 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      for (int k = 0; k < 2; ++k)
        if (t.Status[k] == -1 && ::waitpid(runs[k], &t.Status[k], WNOHANG) == runs[k]) --running;
    }
    return t;
  }

  // Both ended normally, the file holds the places of both games above the old ones (the first
  // program's two before the second's, all with 0 points) and nothing but the lock file is
  // beside it.
  void ExpectBothGamesKept(const Together& t, const std::vector<std::string>& top) {
    for (int k = 0; k < 2; ++k)
      EXPECT_TRUE(WIFEXITED(t.Status[k]) && WEXITSTATUS(t.Status[k]) == 3)
          << names_[k] << ": " << Slurp(dir_ / names_[k] / "stderr");
    EXPECT_EQ(t.Lost, 0);
    const std::string file = File();
    for (int place = 1; place <= 4; ++place)
      EXPECT_EQ(NameAt(file, place), top[static_cast<size_t>(place - 1)]) << "place " << place;
    EXPECT_EQ(NameAt(file, 5), "Alt 1");
    EXPECT_EQ(NameAt(file, 100), "Alt 96");
    EXPECT_EQ(Entries(),
              (std::vector<std::string>{"dhigh.duv", "dhigh.duv.lock", names_[0], names_[1]}));
  }

  const std::string names_[2] = {"one", "two"};
  std::string scripts_[2] = {NamesAfterAGame("Eins", "Zwei"), NamesAfterAGame("Drei", "Vier")};
  std::vector<Call> calls_[2];
};

// Both load the table at once; then either one saves well before the other, or the second comes
// to save while the first holds the lock. Either way the second keeps the first's places, where
// it once wrote its own table over them.
TEST_F(TwoPrograms, BothGamesKeepTheirPlaces) {
  const struct {
    const char* what;
    const char* inject[2];
  } cases[] = {
      {"one saves a second after the other",
       {"flock:delay_enter=1000ms:when=1", "flock:delay_enter=2500ms:when=1"}},
      {"one comes to save while the other holds the lock",
       {"flock:delay_exit=2000ms:when=1", "flock:delay_enter=1000ms:when=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(NegativeTable());
    const std::string commands[2] = {Command(scripts_[0], c.inject[0], names_[0]),
                                     Command(scripts_[1], c.inject[1], names_[1])};
    ExpectBothGamesKept(RunTogether(commands), {"Eins", "Zwei", "Drei", "Vier"});
  }
}

// Held at one step or another of its save, a program keeps the other waiting for the lock: the
// two saves never are under way at once, and neither loses the other's places.
TEST_F(TwoPrograms, ASaveHeldAtAnyStepKeepsTheOtherWaiting) {
  if (!LongRun()) GTEST_SKIP() << "many rounds; runs with DUVO_FAULTS_LONG=1";
  Learn(NegativeTable());
  const char* held[] = {"write", "fsync", "linkat", "rename"};
  const int rounds = 10;
  int first = 0;
  for (const char* call : held) {
    for (int round = 0; round < rounds; ++round) {
      SCOPED_TRACE(std::string(call) + ", round " + std::to_string(round));
      Fresh(NegativeTable());
      const std::string commands[2] = {Command(scripts_[0], Held(0, call, "300ms"), names_[0]),
                                       Command(scripts_[1], Held(1, call, "300ms"), names_[1])};
      const Together t = RunTogether(commands);
      EXPECT_FALSE(t.BothUnderWay) << "the two saves overlapped";
      const bool oneFirst = NameAt(File(), 1) == "Eins";
      first += oneFirst ? 1 : 0;
      ExpectBothGamesKept(t, oneFirst ? std::vector<std::string>{"Eins", "Zwei", "Drei", "Vier"}
                                      : std::vector<std::string>{"Drei", "Vier", "Eins", "Zwei"});
    }
  }
  std::printf("saved first: %d times the first program, %d the second\n", first,
              4 * rounds - first);
}

// Two programs in process namespaces of their own, as in two containers sharing the directory,
// have the same process id and so would choose the same temporary name. The one with the longer
// table writes first, the other while the first has already renamed.
TEST_F(TwoPrograms, WithTheSameProcessIdSaveIntoFilesOfTheirOwn) {
  if (!LongRun()) GTEST_SKIP() << "depends on timing; runs with DUVO_FAULTS_LONG=1";
  const std::string ownNamespace = "unshare --user --map-root-user --pid --fork";
  if (std::system((ownNamespace + " true >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no process namespaces here";
  scripts_[0] = NamesAfterAGame("Abcdefghijklmnopqrst", "Abcdefghijklmnopqrsu");
  scripts_[1] = NamesAfterAGame("A", "B");
  Learn(NegativeTable());
  Fresh(NegativeTable());
  const std::string commands[2] = {
      Command(scripts_[0], Held(0, "write", "100ms"), names_[0], ownNamespace),
      Command(scripts_[1], Held(1, "write", "300ms"), names_[1], ownNamespace)};
  const Together t = RunTogether(commands);
  // Which of the two saves first depends on the machine; both games' places are kept either way.
  const std::vector<std::string> longFirst = {"Abcdefghijklmnopqrst", "Abcdefghijklmnopqrsu", "A",
                                              "B"};
  const std::vector<std::string> shortFirst = {"A", "B", "Abcdefghijklmnopqrst",
                                               "Abcdefghijklmnopqrsu"};
  ExpectBothGamesKept(t, NameAt(File(), 1) == "A" ? shortFirst : longFirst);
  // Both asked first for the same name.
  std::string names[2];
  for (int k = 0; k < 2; ++k) {
    std::smatch m;
    const std::string trace = Slurp(dir_ / names_[k] / "trace");
    ASSERT_TRUE(std::regex_search(trace, m, std::regex("\"(dhigh\\.duv\\.[0-9.]+tmp)\"")));
    names[k] = m[1];
  }
  EXPECT_EQ(names[0], names[1]);
}

}  // namespace
