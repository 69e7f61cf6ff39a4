/*
 * Runs a game as repeated passes in which both players' turns and the keyboard share one thread of
 * control. Each turn advances at most one step of a player's work, so neither waits for the other.
 * A player who is out gets banner steps instead, while the other plays on.
 */
#include "game/game_loop.h"

#include "game/key_bindings.h"
#include "game/key_dispatch.h"
#include "game/landing.h"
#include "game/moves.h"
#include "game/pad_context.h"
#include "game/players.h"
#include "game/sequence.h"
#include "game/timer_slots.h"
#include "graphics/pictures.h"
#include "hud/effects.h"
#include "hud/leader.h"
#include "pc/host.h"
#include "screens/boss_screen.h"

namespace {

constexpr int BannerSteps = 26;
constexpr int BannerStepInterval = 10;
constexpr int BannerFirstTone = 3100;
constexpr int BannerToneFall = 100;

int BannerColumn(int player) {
  return player == 1 ? 9 : 53;
}

// The game-over banner slides down over the out player's playfield, a falling tone per step.
void StepBanner(int player) {
  PlayerState& p = Player(player);
  if (p.FillRows >= BannerSteps || ElapsedSince(BannerSlot(player)) <= BannerStepInterval) return;
  // Falls from 3100 on the first step to 600 on the last, when FillRows is 25; the tone lasts only
  // as long as the drawing.
  if (SoundOn) ToneOn(BannerFirstTone - BannerToneFall * p.FillRows);
  ++p.FillRows;
  DrawBanner(BannerColumn(player), p.FillRows);
  StampSlot(BannerSlot(player));
  ToneOff();
}

// Once the piece that ends the player's game is placed, nothing more of that game runs.
void PlayerTurn(int player) {
  const PlayerState& p = Player(player);
  if (p.GameOver) {
    StepBanner(player);
    return;
  }
  GravityStep(player);
  // GravityStep can end the game, and p is a reference, so this second look sees it.
  if (p.GameOver) return;
  CheckLines(player);
  StepLineClearSweep(player);
  StepYinYang(player);
  ServiceTone(player);
}

}  // namespace

void GamePass() {
  PlayerTurn(1);
  PlayerTurn(2);
  RunBossScreen();
  DispatchKey();
  StepLeaderIndicator();
}

bool GameFinished() {
  const PlayerState& p1 = Player(1);
  const PlayerState& p2 = Player(2);
  const bool bothOut =
      p1.GameOver && p2.GameOver && p1.FillRows == BannerSteps && p2.FillRows == BannerSteps;
  // CurrentKey keeps the last key read, so Exit still shows here after DispatchKey has handled it.
  return bothOut || CurrentKey == KeyBindings[ExitSlot];
}

void RunGame() {
  SetPadContext(PadContext::Game);
  SpawnPiece(1);
  SpawnPiece(2);
  do {
    GamePass();
  } while (!GameFinished());
}
