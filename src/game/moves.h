// The four move commands of a player and gravity, which also decides when a piece has landed.
// There is no wall kick and no lock delay besides the gravity interval itself.
#pragma once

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
