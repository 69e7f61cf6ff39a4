/*
 * Drawing and erasing take the same path from a box column to a place on the screen and differ
 * only in the mode. The draw stores its column in the player's state and the erase uses it again,
 * so the guide must not be switched off between the two.
 */
#include "hud/guide_line.h"

#include "game/piece_drawing.h"
#include "game/pieces.h"
#include "game/players.h"
#include "graphics/screen.h"

namespace {

constexpr int FieldTopBlockRow = 3;  // playfield row 0 is block row 3 of the screen
constexpr int GuideMarkRestore = 0;  // any mode but the drawing one

void MarkGuideLine(int player, int boxColumn, int mode) {
  const PlayerState& p = Player(player);
  // With the piece at row 5 and a bottom of 2 in this column, the mark starts at block row 5 + 2 +
  // 3 = 10.
  const int firstRow = p.Row + BottomOf(p.Piece, p.Rotation, boxColumn);
  GuideMark(player, FieldByteColumn(player, p.Column + boxColumn), firstRow + FieldTopBlockRow,
            mode);
}

}  // namespace

uint8_t GuideColumn(int kind, int rotation) {
  int lowest = 0;
  for (int i = 0; i < PieceBoxSize; ++i)
    if (BottomOf(kind, rotation, i) > BottomOf(kind, rotation, lowest)) lowest = i;
  return static_cast<uint8_t>(lowest);
}

void DrawGuideLine(int player) {
  PlayerState& p = Player(player);
  if (!p.GuideOn) return;
  p.GuideLineColumn = GuideColumn(p.Piece, p.Rotation);
  MarkGuideLine(player, p.GuideLineColumn, GuideMarkDraw);
}

void EraseGuideLine(int player) {
  const PlayerState& p = Player(player);
  if (!p.GuideOn) return;
  MarkGuideLine(player, p.GuideLineColumn, GuideMarkRestore);
}
