#include "game/moves.h"

#include "game/landing.h"
#include "game/piece_drawing.h"
#include "game/pieces.h"
#include "game/players.h"
#include "game/sequence.h"
#include "game/timer_slots.h"

namespace {

constexpr int LowestDropRow = 18;

bool Filled(const Playfield& field, int column, int row) {
  return field.Cell(column, row) != 0;
}

}  // namespace

bool CanMoveLeft(const Playfield& field, const FallingPiece& piece) {
  for (int j = 0; j < PieceBoxSize; ++j) {
    const int left = LeftOf(piece.Piece, piece.Rotation, j);
    if (left != -1 && Filled(field, piece.Column + left - 1, piece.Row + j)) return false;
  }
  return true;
}

bool CanMoveRight(const Playfield& field, const FallingPiece& piece) {
  for (int j = 0; j < PieceBoxSize; ++j) {
    const int right = RightOf(piece.Piece, piece.Rotation, j);
    if (right != -1 && Filled(field, piece.Column + right, piece.Row + j)) return false;
  }
  return true;
}

bool CanRotate(const Playfield& field, const FallingPiece& piece) {
  const int turned = (piece.Rotation + 1) % PieceRotations;
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i)
      if (PieceCell(piece.Piece, turned, j, i) == 1 &&
          Filled(field, piece.Column + i, piece.Row + j))
        return false;
  return true;
}

bool PieceRestsAt(const Playfield& field, const FallingPiece& piece, int row) {
  for (int i = 0; i < PieceBoxSize; ++i) {
    const int bottom = BottomOf(piece.Piece, piece.Rotation, i);
    if (bottom != -1 && Filled(field, piece.Column + i, row + bottom)) return true;
  }
  return false;
}

int DropRow(const Playfield& field, const FallingPiece& piece) {
  int row = piece.Row;
  // Every piece rests on the floor by row 18, so the bound never decides.
  while (!PieceRestsAt(field, piece, row) && row < LowestDropRow) ++row;
  return row;
}

FallingPiece FallingPieceOf(int player) {
  const PlayerState& p = Player(player);
  return {p.Piece, p.Rotation, p.Column, p.Row};
}

void MoveLeft(int player) {
  if (CanMoveLeft(Field(player), FallingPieceOf(player))) --Player(player).Column;
}

void MoveRight(int player) {
  if (CanMoveRight(Field(player), FallingPieceOf(player))) ++Player(player).Column;
}

void Rotate(int player) {
  PlayerState& p = Player(player);
  if (CanRotate(Field(player), FallingPieceOf(player)))
    p.Rotation = static_cast<int16_t>((p.Rotation + 1) % PieceRotations);
}

bool PieceRests(int player, int row) {
  return PieceRestsAt(Field(player), FallingPieceOf(player), row);
}

void Drop(int player) {
  PlayerState& p = Player(player);
  p.Row = static_cast<int16_t>(DropRow(Field(player), FallingPieceOf(player)));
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
