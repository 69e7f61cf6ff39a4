#include "computer/seen_player.h"

SeenPlayer SeePlayer(int player) {
  const PlayerState& p = Player(player);
  SeenPlayer seen;
  seen.Stack = Field(player);
  seen.Piece = FallingPieceOf(player);
  // The preview box shows the next kind only while it is switched on.
  if (p.PreviewOn) seen.NextKind = p.NextPiece;
  seen.PreviewOn = p.PreviewOn;
  seen.Lines = p.Lines;
  seen.Nastarovjes = p.Nastarovjes;
  seen.YinYangRunning = p.YinYangActive;
  seen.InPlay = !p.GameOver;
  return seen;
}
