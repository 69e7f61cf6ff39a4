/*
 * Draws and erases piece images at screen positions worked out from the player's state.
 */
#include "game/piece_drawing.h"

#include "game/players.h"
#include "graphics/pictures.h"
#include "hud/guide_line.h"

void DrawPieceImage(int kind, int rotation, int byteColumn, int scanline) {
  DrawSprite(byteColumn, scanline, PieceImage(kind, rotation));
}

void DrawPiece(int player) {
  const PlayerState& p = Player(player);
  // For player 2, column 4 and row 0 give byte column 58, scanline 39.
  DrawSprite(FieldByteColumn(player, p.Column), FieldScanline(p.Row),
             PieceImage(p.Piece, p.Rotation));
}

void ErasePiece(int player) {
  const PlayerState& p = Player(player);
  // Must run before position or rotation changes, or the old image stays behind.
  EraseSprite(FieldByteColumn(player, p.Column), FieldScanline(p.Row),
              PieceImage(p.Piece, p.Rotation));
}

void HidePiece(int player) {
  EraseGuideLine(player);
  ErasePiece(player);
}

void ShowPiece(int player) {
  DrawPiece(player);
  DrawGuideLine(player);
}
