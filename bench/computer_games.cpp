// The computer's strengths measured: for each strength, seeded games of the computer alone
// (player 1 the computer, player 2 nobody: its pieces fall where they spawn), and strength 3
// against strength 5 in seeded matches. Each game is the whole program on the headless host in a
// child process, as `DUVO_COMPUTER=1 DUVO_BACKEND=headless duvo` plays it; the child reports the
// players' lines and scores, the Yin-Yangs asked for and the decision times once the game is over.
// Not a test: figures for the strengths table (src/computer/strengths.cpp).
//
//   duvo_computer_games [GAMES [STRENGTH]]   20 games (and matches) each by default; with a
//                                            strength, that one's games alone
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "computer/computer_players.h"
#include "game/players.h"
#include "hosts/common/settings.h"
#include "hosts/headless/headless_host.h"
#include "pc/dos/program.h"
#include "pc/dos/random.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "shell/program.h"

namespace {

// The person's part in a game alone: the title and the greeting, then nothing at all.
constexpr const char* AloneScript = "wait 20\nkey Enter\nkey x\nwait 100000000\n";
// A match to watch starts by itself.
constexpr const char* MatchScript = "wait 100000000\n";
// Each running game costs a process and an open pipe in the parent, so this also bounds how many
// of them exist at a time.
constexpr int Parallel = 14;

// What a child wrote, read back in the same order. Index 0 is player 1 and index 1 is player 2.
// DecisionNs is one list for the whole game, in nanoseconds, not split by player.
struct Result {
  int Lines[2] = {0, 0};
  int Score[2] = {0, 0};
  int YinYangs[2] = {0, 0};
  std::vector<long long> DecisionNs;
};

// Runs one game in the forked child. The result leaves through the game-over callback, which
// writes a single line of text to out and ends the process there; nothing is handed back to the
// caller.
[[noreturn]] void PlayInChild(const Seats& seats, uint32_t seed, const std::string& script,
                              int out) {
  const std::map<std::string, std::string> env = {
      {"DUVO_BACKEND", "headless"}, {"DUVO_SCRIPT", script}, {"DUVO_SEED", std::to_string(seed)}};
  // The settings come from the map alone, not from the process environment, and a name missing
  // from it reads as unset. The returned pointers point into env, which has to outlive the call.
  const SettingsResult read = ReadSettings([&env](const char* name) -> const char* {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  std::string error;
  std::unique_ptr<Host> machine = MakeHeadlessHost(read.Values, error);
  if (!machine) {
    std::fprintf(stderr, "%s\n", error.c_str());
    _exit(2);
  }
  auto computer = std::make_unique<ComputerPlayers>(std::move(machine), seats, seed);
  // Kept as a plain pointer because SetHost is later given the released object, while the callback
  // still has to ask it for its figures.
  ComputerPlayers* players = computer.get();
  players->OnGameOver([players, out] {
    std::string line;
    for (int p = 1; p <= 2; ++p)
      line += std::to_string(Player(p).Lines) + " " + std::to_string(Player(p).Score) + " " +
              std::to_string(players->YinYangsAsked(p)) + " ";
    for (const int64_t ns : players->DecisionNs()) line += std::to_string(ns) + " ";
    line += "\n";
    if (write(out, line.data(), line.size()) < 0) _exit(1);
    // _exit skips the stdio flush: text the parent had printed but not yet flushed at the fork is
    // in this process's buffer too and would otherwise come out twice.
    _exit(0);
  });
  SetFixedSeed(seed);
  Video.VgaPresent = true;
  SetHost(computer.release());
  SetProgramArguments({});
  RunProgram();
}

// Child and Pipe stay -1 until Start fills them in; Text gathers the child's output in Finish.
struct Game {
  Seats Seated;
  uint32_t Seed;
  pid_t Child = -1;
  int Pipe = -1;
  std::string Text;
};

void Start(Game& game, const std::string& script) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(1);
  game.Child = fork();
  if (game.Child == 0) {
    close(fds[0]);
    PlayInChild(game.Seated, game.Seed, script, fds[1]);
  }
  // The parent must drop its copy of the write end, or the read in Finish would never see the end
  // of the output. Doing it before the next fork also keeps later children from inheriting it.
  close(fds[1]);
  game.Pipe = fds[0];
}

// Reads to the end of the pipe before waiting for the child: a long list of decision times can
// fill the pipe, and a child blocked in write would never exit. Then parses the text in the order
// PlayInChild wrote it, three figures a player and the times after them.
Result Finish(Game& game) {
  char buffer[65536];
  for (ssize_t n; (n = read(game.Pipe, buffer, sizeof buffer)) > 0;)
    game.Text.append(buffer, static_cast<size_t>(n));
  close(game.Pipe);
  int status = 0;
  waitpid(game.Child, &status, 0);
  Result r;
  char* at = game.Text.data();
  for (int p = 0; p < 2; ++p) {
    r.Lines[p] = static_cast<int>(std::strtol(at, &at, 10));
    r.Score[p] = static_cast<int>(std::strtol(at, &at, 10));
    r.YinYangs[p] = static_cast<int>(std::strtol(at, &at, 10));
  }
  // strtoll leaves next at its starting point when no number follows, which is how the trailing
  // space and newline end the list.
  for (char* next = at;; at = next) {
    const long long ns = std::strtoll(at, &next, 10);
    if (next == at) break;
    r.DecisionNs.push_back(ns);
  }
  return r;
}

// Every game, Parallel at a time: each is a process of its own.
std::vector<Result> PlayAll(std::vector<Game> games, const std::string& script) {
  std::vector<Result> results;
  // With 20 games the first batch is games 0 to 13 and the second 14 to 19; a batch starts only
  // when the one before has been finished entirely.
  for (size_t first = 0; first < games.size(); first += Parallel) {
    const size_t last = std::min(games.size(), first + Parallel);
    for (size_t i = first; i < last; ++i) Start(games[i], script);
    // Collected in starting order, not in order of ending, so results[i] belongs to games[i].
    for (size_t i = first; i < last; ++i) results.push_back(Finish(games[i]));
  }
  return results;
}

// mkstemp replaces the X's in place, hence the writable array. The caller gets the file's name and
// has to unlink it.
std::string WriteScript(const char* text) {
  char path[] = "/tmp/duvo-computer-games-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || write(fd, text, std::char_traits<char>::length(text)) < 0) std::exit(1);
  close(fd);
  return path;
}

// Sorts its own copy. An even count gives the upper of the two middle values: for 20 games, the
// eleventh smallest.
template <class T>
T Median(std::vector<T> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? T{} : v[v.size() / 2];
}

// The index is p times the size, cut to a whole number: 150 values at 0.99 give 148.5, so index
// 148. The min keeps p = 1 inside the vector.
long long Percentile(std::vector<long long> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Each strength plays the same seeds, from 1000 up, so the rows differ by strength and not by the
// choice of seeds. An only of 0 means every strength.
void ReportStrengths(int count, int only, const std::string& script) {
  std::printf(
      "Strength | lines median | lowest | highest | 193+ | score median | Yin-Yangs "
      "(games) | decision median / p99 (us)\n");
  for (int level = WeakestStrength; level <= StrongestStrength; ++level) {
    if (only != 0 && level != only) continue;
    std::vector<Game> games;
    for (int g = 0; g < count; ++g)
      games.push_back(Game{{level, 0}, static_cast<uint32_t>(1000 + g), -1, -1, {}});
    const std::vector<Result> results = PlayAll(games, script);
    std::vector<int> lines, scores;
    std::vector<long long> decisions;
    int top = 0, yinYangs = 0, yinYangGames = 0;
    for (const Result& r : results) {
      lines.push_back(r.Lines[0]);
      scores.push_back(r.Score[0]);
      top += r.Lines[0] >= 193;
      yinYangs += r.YinYangs[0];
      yinYangGames += r.YinYangs[0] > 0;
      // Times are pooled over all games, so a long game weighs more in the percentiles than a
      // short one.
      decisions.insert(decisions.end(), r.DecisionNs.begin(), r.DecisionNs.end());
    }
    std::printf("%d | %d | %d | %d | %d of %d | %d | %d (%d) | %.0f / %.0f\n", level, Median(lines),
                *std::min_element(lines.begin(), lines.end()),
                *std::max_element(lines.begin(), lines.end()), top, count, Median(scores), yinYangs,
                yinYangGames, static_cast<double>(Percentile(decisions, 0.5)) / 1000,
                static_cast<double>(Percentile(decisions, 0.99)) / 1000);
    // Shows each row as soon as it is known, even in a file, and leaves the buffer empty for the
    // next forks.
    std::fflush(stdout);
  }
}

// A match is decided by lines, not by score; equal lines count for neither side and are what
// remains as even.
void ReportMatches(int count, const std::string& script) {
  std::vector<Game> games;
  for (int g = 0; g < count; ++g)
    games.push_back(Game{{3, 5}, static_cast<uint32_t>(2000 + g), -1, -1, {}});
  const std::vector<Result> results = PlayAll(games, script);
  int wins3 = 0, wins5 = 0;
  std::string each;
  for (const Result& r : results) {
    wins3 += r.Lines[0] > r.Lines[1];
    wins5 += r.Lines[1] > r.Lines[0];
    each += " " + std::to_string(r.Lines[0]) + ":" + std::to_string(r.Lines[1]);
  }
  std::printf(
      "Strength 3 (player 1) against strength 5 (player 2), %d matches: 3 won %d, 5 won "
      "%d, even %d; lines%s\n",
      count, wins3, wins5, count - wins3 - wins5, each.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 20;
  const std::string alone = WriteScript(AloneScript);
  const std::string match = WriteScript(MatchScript);
  const int only = argc > 2 ? std::atoi(argv[2]) : 0;
  ReportStrengths(count, only, alone);
  if (only == 0) ReportMatches(count, match);
  // Removed only now, since the children are given the path and not the text; by this point Finish
  // has waited for all of them.
  unlink(alone.c_str());
  unlink(match.c_str());
}
