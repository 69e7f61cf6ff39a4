// The shared run of upcoming pieces that gives both players the same pieces at their own pace,
// and the spawn that brings a player's next piece into play.
#pragma once

// The player's next piece falls from column 4, row 0; the other player's position in the
// sequence moves along. Sets GameOver when the new piece has no room.
void SpawnPiece(int player);

// Pieces by which one player is ahead of the other in the sequence.
int SequenceDistance();

// The player's next piece in its preview box (the box itself is not cleared).
void DrawPreviewPiece(int player);
