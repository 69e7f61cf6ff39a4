// The cost of removing full rows: the line check that finds them, moves the stack and the picture
// down, counts the lines and, at four, the Nastarovje, on a host whose clock stands still.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "game/key_bindings.h"
#include "game/landing.h"
#include "game/piece_drawing.h"
#include "game/players.h"
#include "game/sequence.h"
#include "hud/effects.h"
#include "pc/dos/random.h"
#include "pc/video/video.h"

namespace {

StillHost TheHost;

constexpr int BottomRow = 19;

void FillRows(int player, int rows) {
  Playfield& field = Field(player);
  for (int r = BottomRow; r > BottomRow - rows; --r)
    for (int c = 1; c <= 10; ++c) field.Cell(c, r) = 1;
}

bool AnyRowFull(int player) {
  const Playfield& field = Field(player);
  for (int r = 0; r <= BottomRow; ++r) {
    int filled = 0;
    for (int c = 1; c <= 10; ++c) filled += field.Cell(c, r);
    if (filled == 10) return true;
  }
  return false;
}

// Full rows at the bottom of player 1's playfield, removed by line checks as the passes of a game
// make them: each check waits for the sweep that the last one started.
void LineRemoval(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  StartBenchGame(TheHost, 5);
  PlayerState& p = Player(1);
  for (auto _ : state) {
    FillRows(1, rows);
    while (AnyRowFull(1)) {
      CheckLines(1);
      while (p.SweepActive) StepLineClearSweep(1);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * rows);
  SetHost(nullptr);
}
BENCHMARK(LineRemoval)->Arg(1)->Arg(4);

}  // namespace
