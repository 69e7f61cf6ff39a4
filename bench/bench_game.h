// A game as the benchmarks start it: both pieces spawned from a fixed seed, both guide lines on,
// the pieces shown at the given row, on the benchmark's host whose clock stands still.
#pragma once

#include "game/key_bindings.h"
#include "game/piece_drawing.h"
#include "game/players.h"
#include "game/sequence.h"
#include "pc/dos/random.h"
#include "pc/video/video.h"
#include "still_host.h"

inline void StartBenchGame(StillHost& host, int row) {
  SetHost(&host);
  SetVideoMode(GraphicsMode);
  CopyDefaultBindings();
  SeedRandom(3);
  NewGame();
  SpawnPiece(1);
  SpawnPiece(2);
  for (int player = 1; player <= 2; ++player) {
    Player(player).GuideOn = true;
    Player(player).Row = static_cast<int16_t>(row);
    ShowPiece(player);
  }
}
