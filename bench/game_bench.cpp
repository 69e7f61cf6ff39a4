// The cost of the game loop itself: a pass in which nothing is due, and a piece move with its
// guide line, on a host whose clock stands still.
#include <benchmark/benchmark.h>

#include "game/game_loop.h"
#include "game/key_bindings.h"
#include "game/key_dispatch.h"
#include "game/moves.h"
#include "game/piece_drawing.h"
#include "game/players.h"
#include "game/sequence.h"
#include "platform/random.h"
#include "platform/video.h"
#include "still_host.h"

namespace {

StillHost TheHost;

void StartGame() {
  SetHost(&TheHost);
  SetVideoMode(GraphicsMode);
  CopyDefaultBindings();
  SeedRandom(3);
  NewGame();
  SpawnPiece(1);
  SpawnPiece(2);
  for (int player = 1; player <= 2; ++player) {
    Player(player).GuideOn = true;
    Player(player).Row = 5;
    ShowPiece(player);
  }
}

void GamePassNothingDue(benchmark::State& state) {
  StartGame();
  for (auto _ : state) {
    GamePass();
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(GamePassNothingDue);

// Erase, move, draw with the guide line, as the key dispatch does it.
void PieceMoveWithGuideLine(benchmark::State& state) {
  StartGame();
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
  StartGame();
  bool left = true;
  for (auto _ : state) {
    TheHost.pending = left ? 'H' : 'K';
    DispatchKey();
    left = !left;
    benchmark::ClobberMemory();
  }
  SetHost(nullptr);
}
BENCHMARK(PieceMoveByKey);

}  // namespace
