// The computer player's mind alone on a playfield, without a host and without time pressure:
// each piece waits at the top until the mind has dropped it. Pieces come from a seeded
// generator of its own; the keys are carried out by the rules' own move tests, full rows go at
// once. For the mind's benchmark and its strength check.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "computer/mind.h"
#include "game/moves.h"
#include "game/pieces.h"
#include "game/players.h"

struct MindGame {
  int Lines = 0;
  int Pieces = 0;
  std::vector<SeenPlayer> Seen;  // what the mind saw at each new piece, when asked to keep it
};

inline Playfield EmptyField() {
  Playfield field;
  for (int r = 0; r <= 20; ++r) field.Cell(0, r) = field.Cell(11, r) = 1;
  for (int c = 0; c <= 11; ++c) field.Cell(c, 20) = 1;
  return field;
}

inline void PlaceAndClear(Playfield& field, const FallingPiece& piece, int& lines) {
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i)
      if (PieceCell(piece.Piece, piece.Rotation, j, i) != 0)
        field.Cell(piece.Column + i, piece.Row + j) = 1;
  for (int r = 19; r >= 0; --r) {
    bool full = true;
    for (int c = 1; c <= 10; ++c) full = full && field.Cell(c, r) != 0;
    if (!full) continue;
    for (int c = 1; c <= 10; ++c) {
      for (int k = r; k > 0; --k) field.Cell(c, k) = field.Cell(c, k - 1);
      field.Cell(c, 0) = 0;
    }
    ++lines;
    ++r;  // the row that came down is looked at again
  }
}

inline bool Overlaps(const Playfield& field, const FallingPiece& piece) {
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i)
      if (PieceCell(piece.Piece, piece.Rotation, j, i) != 0 &&
          field.Cell(piece.Column + i, piece.Row + j) != 0)
        return true;
  return false;
}

// Carries out the mind's key as the game's move commands would.
inline void Apply(Move move, const Playfield& field, FallingPiece& piece, bool& preview) {
  if (move == Move::Left && CanMoveLeft(field, piece)) --piece.Column;
  if (move == Move::Right && CanMoveRight(field, piece)) ++piece.Column;
  if (move == Move::Rotate && CanRotate(field, piece))
    piece.Rotation = (piece.Rotation + 1) % PieceRotations;
  if (move == Move::Drop) piece.Row = DropRow(field, piece);
  if (move == Move::Preview) preview = !preview;
}

// One game up to its end or maxLines.
inline MindGame PlayMindGame(const Judgement& judgement, uint32_t seed, int maxLines,
                             bool keepSeen = false) {
  Mind mind(judgement, seed);
  uint32_t s = seed * 2654435761u + 12345u;
  const auto kind = [&s] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<int>(s % PieceKinds);
  };
  MindGame game;
  Playfield field = EmptyField();
  bool preview = false;
  int next = kind();
  while (game.Lines < maxLines) {
    FallingPiece piece{next, 0, 4, 0};
    next = kind();
    if (Overlaps(field, piece)) break;
    // Shown a row down at once, unless it already rests where it spawned.
    if (!PieceRestsAt(field, piece, 0)) piece.Row = 1;
    ++game.Pieces;
    for (int keys = 0; keys < 100; ++keys) {
      SeenPlayer seen{field, piece, std::nullopt, preview, game.Lines, 0, false, true};
      if (preview) seen.NextKind = next;
      const std::optional<Move> move = mind.Next(seen);
      if (keepSeen && mind.SawNewPiece()) game.Seen.push_back(seen);
      if (!move) break;
      Apply(*move, field, piece, preview);
      if (*move == Move::Drop) break;
    }
    piece.Row = DropRow(field, piece);
    PlaceAndClear(field, piece, game.Lines);
  }
  return game;
}
