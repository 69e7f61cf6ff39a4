// The soak: whole games with random keys, batch after batch of seeds, each batch in a child
// process so that a crash or a hang is counted and the rest goes on being played.
//
//   duvo_soak --short              a few virtual minutes, for the tests
//   duvo_soak --hours N            N virtual hours in all, across as many seeds as games
//   duvo_soak --seed S --games G   G games from seed S in this process (to replay a report;
//                                  with --short, games as short as in the short run)
// Options: --jobs J (processes at once), --batch B (games per process), --verbose.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "soak/soak_game.h"

namespace {

constexpr int64_t Minute = 60 * 1000000LL;
constexpr int64_t Hour = 60 * Minute;
constexpr double BatchWallLimitSeconds = 1800;  // a batch taking longer hangs

struct Options {
  int64_t TargetUs = 0;
  uint64_t FirstSeed = 1;
  int Games = 0;  // exact number of games in this process
  int Jobs = 1;
  int Batch = 8;
  bool ShortGames = false;
  bool Verbose = false;
};

[[noreturn]] void Usage() {
  std::fputs(
      "usage: duvo_soak --short | --hours N | --seed S --games G  [--jobs J] [--batch B] "
      "[--verbose]\n",
      stderr);
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  bool jobsGiven = false;
  bool modeGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "--short") {
      o.TargetUs = 30 * Minute;
      o.ShortGames = true;
      o.Batch = 2;
      modeGiven = true;
    } else if (a == "--hours") {
      o.TargetUs = static_cast<int64_t>(std::stod(value()) * static_cast<double>(Hour));
      modeGiven = true;
    } else if (a == "--seed") {
      o.FirstSeed = std::stoull(value());
    } else if (a == "--games") {
      o.Games = std::stoi(value());
      modeGiven = true;
    } else if (a == "--jobs") {
      o.Jobs = std::max(1, std::stoi(value()));
      jobsGiven = true;
    } else if (a == "--batch") {
      o.Batch = std::max(1, std::stoi(value()));
    } else if (a == "--verbose") {
      o.Verbose = true;
    } else {
      Usage();
    }
  }
  if (!modeGiven) Usage();
  // A long soak keeps two cores busy unless told otherwise.
  if (!jobsGiven && !o.ShortGames && o.Games == 0)
    o.Jobs = std::thread::hardware_concurrency() >= 2 ? 2 : 1;
  return o;
}

struct Running {
  pid_t Pid;
  int Fd;
  uint64_t FirstSeed;
  int Games;
  std::chrono::steady_clock::time_point Started;
};

Running Launch(const Options& o, uint64_t firstSeed) {
  int fds[2];
  if (pipe(fds) != 0) {
    std::perror("duvo_soak: pipe");
    std::exit(2);
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("duvo_soak: fork");
    std::exit(2);
  }
  if (pid == 0) {
    close(fds[0]);
    BatchOptions b;
    b.FirstSeed = firstSeed;
    b.Games = o.Batch;
    b.ShortGames = o.ShortGames;
    b.Verbose = o.Verbose;
    std::string failure;
    const SoakStats stats = RunBatch(b, failure);
    if (!failure.empty()) std::fprintf(stderr, "duvo_soak: VIOLATION at %s\n", failure.c_str());
    std::fflush(nullptr);
    const ssize_t written = write(fds[1], &stats, sizeof stats);
    _exit(written == static_cast<ssize_t>(sizeof stats) ? (failure.empty() ? 0 : 1) : 3);
  }
  close(fds[1]);
  return {pid, fds[0], firstSeed, o.Batch, std::chrono::steady_clock::now()};
}

void PrintSummary(const SoakStats& s, double wallSeconds, int64_t crashes) {
  const double hours = static_cast<double>(s.VirtualUs) / static_cast<double>(Hour);
  std::printf(
      "duvo_soak: games played %lld, passes %lld, virtual hours %.2f, wall seconds %.1f "
      "(%.0f times real time), violations %lld, crashes %lld\n",
      static_cast<long long>(s.Games), static_cast<long long>(s.Passes), hours, wallSeconds,
      wallSeconds > 0 ? hours * 3600 / wallSeconds : 0.0, static_cast<long long>(s.Violations),
      static_cast<long long>(crashes));
  std::printf(
      "  screen checks %lld; keys %lld (palette %lld, sound %lld); boss screens %lld with %lld "
      "editor keys\n",
      static_cast<long long>(s.ScreenChecks), static_cast<long long>(s.Keys),
      static_cast<long long>(s.PaletteKeys), static_cast<long long>(s.SoundKeys),
      static_cast<long long>(s.BossScreens), static_cast<long long>(s.BossKeys));
  std::printf(
      "  games over %lld, left with Exit %lld (%lld of them at the length limit); players out "
      "%lld; lines %lld, highest level %lld; Nastarovjes %lld, Yin-Yangs %lld\n",
      static_cast<long long>(s.GamesOver), static_cast<long long>(s.GamesExited),
      static_cast<long long>(s.GamesCapped), static_cast<long long>(s.PlayersOut),
      static_cast<long long>(s.Lines), static_cast<long long>(s.HighestLevel),
      static_cast<long long>(s.Nastarovjes), static_cast<long long>(s.YinYangs));
  std::printf(
      "  over midnight %lld; full sequence %lld; out player at the lowest position %lld; "
      "largest distance %lld; longest game %.2f virtual hours\n",
      static_cast<long long>(s.Midnights), static_cast<long long>(s.FullSequences),
      static_cast<long long>(s.LowestPositions), static_cast<long long>(s.LargestDistance),
      static_cast<double>(s.LongestGameUs) / static_cast<double>(Hour));
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --seed S --games G: the games in this process, so that a report can be followed in a debugger.
int PlayHere(const Options& o, std::chrono::steady_clock::time_point wallStart) {
  BatchOptions b;
  b.FirstSeed = o.FirstSeed;
  b.Games = o.Games;
  b.ShortGames = o.ShortGames;
  b.Verbose = o.Verbose;
  std::string failure;
  const SoakStats stats = RunBatch(b, failure);
  if (!failure.empty()) std::fprintf(stderr, "duvo_soak: VIOLATION at %s\n", failure.c_str());
  PrintSummary(stats, SecondsSince(wallStart), 0);
  return failure.empty() ? 0 : 1;
}

struct SoakTotals {
  SoakStats Stats;
  int64_t Crashes = 0;
};

// A batch that is still running after BatchWallLimitSeconds hangs and is stopped.
void StopIfHanging(const Running& r) {
  if (SecondsSince(r.Started) <= BatchWallLimitSeconds) return;
  std::fprintf(stderr, "duvo_soak: the batch from seed %llu hangs; stopped it\n",
               static_cast<unsigned long long>(r.FirstSeed));
  kill(r.Pid, SIGKILL);
}

void ReportCrash(const Running& r, bool exited, int code, int status, const Options& o) {
  if (exited) {
    std::fprintf(stderr, "duvo_soak: CRASH: the batch from seed %llu (%d games) exited with %d\n",
                 static_cast<unsigned long long>(r.FirstSeed), r.Games, code);
  } else {
    std::fprintf(stderr,
                 "duvo_soak: CRASH: the batch from seed %llu (%d games) died of signal %d\n",
                 static_cast<unsigned long long>(r.FirstSeed), r.Games,
                 WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  std::fprintf(stderr, "  replay: duvo_soak --seed %llu --games %d%s\n",
               static_cast<unsigned long long>(r.FirstSeed), r.Games,
               o.ShortGames ? " --short" : "");
}

// Takes in what an ended batch handed over; true when the soak is to launch no more batches: a
// violation, or a batch that crashed.
bool TakeEnded(const Running& r, pid_t done, int status, const Options& o, SoakTotals& t) {
  SoakStats stats;
  const ssize_t got = read(r.Fd, &stats, sizeof stats);
  close(r.Fd);
  const bool exited = done == r.Pid && WIFEXITED(status);
  const int code = exited ? WEXITSTATUS(status) : -1;
  if (got == static_cast<ssize_t>(sizeof stats) && (code == 0 || code == 1)) {
    t.Stats.Add(stats);
    return code == 1;
  }
  ++t.Crashes;
  ReportCrash(r, exited, code, status, o);
  return true;
}

// Batch after batch in child processes, o.jobs at a time, until the virtual hours are played or
// one of them failed.
SoakTotals PlayInChildren(const Options& o) {
  SoakTotals t;
  bool stop = false;
  uint64_t nextSeed = o.FirstSeed;
  std::vector<Running> running;
  for (;;) {
    while (!stop && static_cast<int>(running.size()) < o.Jobs && t.Stats.VirtualUs < o.TargetUs) {
      running.push_back(Launch(o, nextSeed));
      nextSeed += static_cast<uint64_t>(o.Batch);
    }
    if (running.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    for (size_t i = 0; i < running.size();) {
      int status = 0;
      const pid_t done = waitpid(running[i].Pid, &status, WNOHANG);
      if (done == 0) {
        StopIfHanging(running[i]);
        ++i;
        continue;
      }
      if (TakeEnded(running[i], done, status, o, t)) stop = true;
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  const auto wallStart = std::chrono::steady_clock::now();
  if (o.Games > 0) return PlayHere(o, wallStart);
  const SoakTotals t = PlayInChildren(o);
  PrintSummary(t.Stats, SecondsSince(wallStart), t.Crashes);
  return t.Stats.Violations == 0 && t.Crashes == 0 ? 0 : 1;
}
