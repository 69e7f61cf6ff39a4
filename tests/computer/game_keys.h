// The computer's keys carried out on player 1 with the game's own moves, as the key dispatch
// would (without the redraw): what its tests need to play a piece where the mind says.
#pragma once

#include "computer/mind.h"
#include "game/landing.h"
#include "game/moves.h"
#include "game/players.h"

inline void Press(Move move) {
  PlayerState& p = Player(1);
  switch (move) {
    case Move::Left:
      MoveLeft(1);
      break;
    case Move::Rotate:
      Rotate(1);
      break;
    case Move::Right:
      MoveRight(1);
      break;
    case Move::Drop:
      Drop(1);
      break;
    case Move::Preview:
      p.PreviewOn = !p.PreviewOn;
      break;
    case Move::YinYang:
      RequestYinYang(1);
      break;
  }
}
