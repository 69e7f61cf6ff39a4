// What the computer player may know of one player: exactly what the screen shows of it, copied
// out of the player records, and nothing else (not the sequence, not the other field, not the
// clock).
#pragma once

#include <optional>

#include "game/moves.h"
#include "game/players.h"

struct SeenPlayer {
  Playfield Stack;              // the placed blocks; the falling piece is not among them
  FallingPiece Piece;           // the falling piece: kind, rotation, column, row
  std::optional<int> NextKind;  // the next piece's kind, only while the preview is on
  bool PreviewOn = false;
  int Lines = 0;
  int Nastarovjes = 0;
  bool YinYangRunning = false;
  bool InPlay = false;  // a game is on and this player's is not over
};

SeenPlayer SeePlayer(int player);
