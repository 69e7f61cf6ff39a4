// The four move commands of a player and gravity, which also decides when a piece has landed.
// There is no wall kick and no lock delay besides the gravity interval itself.
#pragma once

struct Playfield;

// A piece as the move rules see it: its kind and rotation, and the top-left cell of its box.
struct FallingPiece {
  int Piece = 0;
  int Rotation = 0;
  int Column = 0;
  int Row = 0;
};

// The tests of a move, on any playfield: each looks only at the cells beside the piece's blocks,
// so that the game and the computer player decide with the very same rule.
bool CanMoveLeft(const Playfield& field, const FallingPiece& piece);
bool CanMoveRight(const Playfield& field, const FallingPiece& piece);
bool CanRotate(const Playfield& field, const FallingPiece& piece);  // to the next rotation
// Whether the piece would rest on something with the top of its box at this row.
bool PieceRestsAt(const Playfield& field, const FallingPiece& piece, int row);
// The row the top of the piece's box comes to rest at when dropped from where it is.
int DropRow(const Playfield& field, const FallingPiece& piece);

// The player's falling piece.
FallingPiece FallingPieceOf(int player);

// Each changes the falling piece or leaves it as it is; none redraws (the key dispatch does).
void MoveLeft(int player);
void MoveRight(int player);
void Rotate(int player);  // a quarter turn counter-clockwise, refused when it overlaps anything
void Drop(int player);    // down as far as it goes; placed at the player's next gravity step

// Whether the player's piece would rest on something with the top of its box at this row.
bool PieceRests(int player, int row);

// Hundredths of a second between two steps of gravity at this number of lines.
int GravityInterval(int lines);

// One row down when the interval is over or the piece was dropped; a resting piece is placed
// and the next one spawned.
void GravityStep(int player);
