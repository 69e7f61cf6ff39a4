// Where a player's playfield lies on the screen, and the falling piece drawn there. The playfield
// is never redrawn from its cells: the piece is taken off the picture and put back after a change.
#pragma once

// Playfield cell (column, row) of player 1 starts at byte column 2 * column + 6, of player 2 at
// 2 * column + 50, and at scanline 13 * row + 39.
inline constexpr int FieldByteColumn(int player, int column) {
  return 2 * column + (player == 1 ? 6 : 50);
}
inline constexpr int FieldScanline(int row) {
  return 13 * row + 39;
}

void DrawPieceImage(int kind, int rotation, int byteColumn, int scanline);

// The player's falling piece at its place, without its guide line.
void DrawPiece(int player);
void ErasePiece(int player);

// Around every change of the falling piece or of the playfield under it: the guide line goes
// before the piece image and comes back after it.
void HidePiece(int player);
void ShowPiece(int player);
