// The cost of the game loop itself: a pass in which nothing is due, and a piece move with its
// guide line, on a host whose clock stands still.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "game/game_loop.h"
#include "game/key_bindings.h"
#include "game/key_dispatch.h"
#include "game/moves.h"
#include "game/piece_drawing.h"
#include "game/players.h"
#include "game/sequence.h"
#include "pc/dos/random.h"
#include "pc/video/video.h"

namespace {

StillHost TheHost;

void GamePassNothingDue(benchmark::State& state) {
  StartBenchGame(TheHost, 5);
  for (auto _ : state) {
    GamePass();
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(GamePassNothingDue);

// Erase, move, draw with the guide line, as the key dispatch does it.
void PieceMoveWithGuideLine(benchmark::State& state) {
  StartBenchGame(TheHost, 5);
  bool left = true;
  for (auto _ : state) {
    HidePiece(1);
    if (left) {
      MoveLeft(1);
    } else {
      MoveRight(1);
    }
    ShowPiece(1);
    left = !left;
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(PieceMoveWithGuideLine);

// The same through the whole dispatch of a key, with its click.
void PieceMoveByKey(benchmark::State& state) {
  StartBenchGame(TheHost, 5);
  bool left = true;
  for (auto _ : state) {
    TheHost.Pending = left ? 'H' : 'K';
    DispatchKey();
    left = !left;
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(PieceMoveByKey);

}  // namespace
