// The computer player's mind alone, without the host and without time pressure or mistakes:
// seeded games up to a cap on the lines, with and without the next piece. Prints the lines of
// each game and the decision time per piece.
//   duvo_mind_games [games [line cap [line cap with the next piece]]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mind_sim.h"

int main(int argc, char** argv) {
  const int games = argc > 1 ? std::atoi(argv[1]) : 5;
  const int cap = argc > 2 ? std::atoi(argv[2]) : 20000;
  const int capWithNext = argc > 3 ? std::atoi(argv[3]) : cap;
  // A line a game as it ends, also when the output goes to a file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  for (const bool withNext : {false, true}) {
    std::vector<int> lines;
    for (int g = 1; g <= games; ++g) {
      const auto start = std::chrono::steady_clock::now();
      const MindGame game =
          PlayMindGame({0, 1, withNext, 0}, static_cast<uint32_t>(g), withNext ? capWithNext : cap);
      const double s =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("%s next piece, game %d: %d lines, %d pieces, %.1f us a piece\n",
                  withNext ? "with" : "without", g, game.Lines, game.Pieces,
                  game.Pieces > 0 ? s * 1e6 / game.Pieces : 0.0);
      lines.push_back(game.Lines);
    }
    std::sort(lines.begin(), lines.end());
    std::printf("%s next piece: median %d, lowest %d, highest %d lines (cap %d)\n",
                withNext ? "with" : "without", lines[lines.size() / 2], lines.front(), lines.back(),
                withNext ? capWithNext : cap);
  }
  return 0;
}
