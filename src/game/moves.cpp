#include "game/moves.h"

#include "game/landing.h"
#include "game/piece_drawing.h"
#include "game/pieces.h"
#include "game/players.h"
#include "game/sequence.h"
#include "game/timer_slots.h"

namespace {

constexpr int LowestDropRow = 18;

bool Filled(int player, int column, int row) {
  return Field(player).Cell(column, row) != 0;
}

}  // namespace

void MoveLeft(int player) {
  PlayerState& p = Player(player);
  for (int j = 0; j < PieceBoxSize; ++j) {
    const int left = LeftOf(p.Piece, p.Rotation, j);
    if (left != -1 && Filled(player, p.Column + left - 1, p.Row + j)) return;
  }
  --p.Column;
}

void MoveRight(int player) {
  PlayerState& p = Player(player);
  for (int j = 0; j < PieceBoxSize; ++j) {
    const int right = RightOf(p.Piece, p.Rotation, j);
    if (right != -1 && Filled(player, p.Column + right, p.Row + j)) return;
  }
  ++p.Column;
}

void Rotate(int player) {
  PlayerState& p = Player(player);
  const int turned = (p.Rotation + 1) % PieceRotations;
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i)
      if (PieceCell(p.Piece, turned, j, i) == 1 && Filled(player, p.Column + i, p.Row + j)) return;
  p.Rotation = static_cast<int16_t>(turned);
}

bool PieceRests(int player, int row) {
  const PlayerState& p = Player(player);
  for (int i = 0; i < PieceBoxSize; ++i) {
    const int bottom = BottomOf(p.Piece, p.Rotation, i);
    if (bottom != -1 && Filled(player, p.Column + i, row + bottom)) return true;
  }
  return false;
}

void Drop(int player) {
  PlayerState& p = Player(player);
  int row = p.Row;
  // Every piece rests on the floor by row 18, so the bound never decides.
  while (!PieceRests(player, row) && row < LowestDropRow) ++row;
  p.Row = static_cast<int16_t>(row);
  p.Dropped = true;
}

int GravityInterval(int lines) {
  // 40 less a fifth of the lines, to the nearest whole number, halves away from zero.
  const int scaled = 40 * lines;  // two hundred times a fifth of the lines
  const int fifth = scaled >= 0 ? (scaled + 100) / 200 : -((-scaled + 100) / 200);
  const int interval = 40 - fifth;
  return interval < 1 ? 1 : interval;
}

void GravityStep(int player) {
  PlayerState& p = Player(player);
  if (ElapsedSince(GravitySlot(player)) <= GravityInterval(p.Lines) && !p.Dropped) return;
  // A new piece that already rests where it spawns is placed at once, and so on.
  bool placed = false;
  do {
    placed = false;
    if (PieceRests(player, p.Row)) {
      PlacePiece(player);
      SpawnPiece(player);
      placed = true;
    }
    p.Dropped = false;
  } while (placed && !p.GameOver);
  // Also right after a spawn: a new piece is shown one row below its spawn row at once.
  if (!p.GameOver) {
    HidePiece(player);
    ++p.Row;
    ShowPiece(player);
  }
  StampSlot(GravitySlot(player));
}
