#include "game/sequence.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/landing.h"
#include "game/piece_drawing.h"
#include "game/pieces.h"
#include "game/players.h"
#include "game/timer_slots.h"
#include "graphics/screen.h"
#include "hud/guide_line.h"
#include "pc/dos/random.h"

namespace {

constexpr int SpawnColumn = 4;
constexpr int Green = 2;
constexpr int DarkGrey = 8;
constexpr int DistanceColumn = 39;
constexpr int DistanceRow = 19;
constexpr int PreviewOffsetOfPlayer2 = 12;
// An out player's position falls with every spawn of the other; it stops before it would wrap.
constexpr int LowestPosition = -32767;

int Other(int player) {
  return 3 - player;
}

// Drops the first k entries, which both players have taken.
void CompactSequence(int k, PlayerState& p, PlayerState& o) {
  if (k <= 0) return;
  if (SeqLast - k >= 0) {
    std::memmove(PieceSequence.data(), PieceSequence.data() + k, SeqLast - k + 1);
  }
  p.SeqPos = static_cast<int16_t>(p.SeqPos - k);
  o.SeqPos = static_cast<int16_t>(o.SeqPos - k < LowestPosition ? LowestPosition : o.SeqPos - k);
  SeqLast = static_cast<int16_t>(SeqLast - k);
}

void ShowDistance() {
  const int d = SequenceDistance();
  if (d == 0) {
    PrintAt(" ", DistanceColumn + 1, DistanceRow, Green, DarkGrey, 0);
    return;
  }
  NumberText = std::to_string(d);
  // The blanks on both sides wipe what a number one digit longer left behind.
  char text[8] = " ";
  std::memcpy(text + 1, NumberText.data(), NumberText.size());
  text[NumberText.size() + 1] = ' ';
  const int half = static_cast<int>(NumberText.size()) / 2;
  PrintAt(std::string_view(text, NumberText.size() + 2), DistanceColumn - half, DistanceRow, Green,
          DarkGrey, 0);
}

bool PieceMeetsStack(int player) {
  const PlayerState& p = Player(player);
  const Playfield& field = Field(player);
  for (int i = 0; i < PieceBoxSize; ++i)
    for (int j = 0; j < PieceBoxSize; ++j)
      if (PieceCell(p.Piece, 0, j, i) + field.Cell(SpawnColumn + i, j) > 1) return true;
  return false;
}

}  // namespace

int SequenceDistance() {
  return std::abs(Player(1).SeqPos) + std::abs(Player(2).SeqPos);
}

void DrawPreviewPiece(int player) {
  const PlayerState& p = Player(player);
  const PreviewSpot spot = PreviewOf(p.NextPiece);
  DrawPieceImage(p.NextPiece, 0, spot.ByteColumn + (player == 1 ? 0 : PreviewOffsetOfPlayer2),
                 spot.Scanline);
}

void SpawnPiece(int player) {
  PlayerState& p = Player(player);
  PlayerState& o = Player(Other(player));
  p.Column = SpawnColumn;
  p.Row = 0;
  p.Piece = p.NextPiece;
  // Drawn at every spawn, also when the entry is already there.
  const uint8_t kind = static_cast<uint8_t>(RandomBelow(PieceKinds));
  ++p.SeqPos;
  if (p.SeqPos > o.SeqPos) {
    // A full sequence takes the new kind in place of its last entry, which the leader already
    // plays: the leader stays at most 5000 pieces ahead and the other player misses those pieces.
    if (SeqLast < SequenceCapacity - 1) {
      ++SeqLast;
    } else {
      p.SeqPos = SeqLast;
    }
    PieceSequence[SeqLast] = kind;
  }
  p.NextPiece = PieceSequence[p.SeqPos];

  int k = 0;
  if (p.SeqPos < o.SeqPos) {
    k = p.SeqPos;
  } else {
    // Once the other player is out, the sequence keeps its length and the distance grows.
    k = o.GameOver ? 1 : o.SeqPos;
  }
  CompactSequence(k, p, o);

  if (p.PreviewOn) {
    ClearPreview(player);
    DrawPreviewPiece(player);
  }
  ShowDistance();

  p.Rotation = 0;
  DrawPiece(player);
  DrawGuideLine(player);

  if (PieceMeetsStack(player)) {
    // The piece that ends the game is still written and scored, timed from the previous spawn.
    PlacePiece(player);
    p.GameOver = true;
    StampSlot(BannerSlot(player));
  }
  StampSlot(PlacingSlot(player));
}
