#include "game/landing.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "game/piece_drawing.h"
#include "game/pieces.h"
#include "game/players.h"
#include "game/timer_slots.h"
#include "graphics/screen.h"
#include "hud/counters.h"
#include "hud/effects.h"
#include "hud/guide_line.h"

namespace {

constexpr int White = 15;
constexpr int LightGrey = 7;
constexpr int ScoreRow = 22;
constexpr int LinesRow = 23;
constexpr int LinesPerLevel = 20;
// The label leaves six cells for the number; larger numbers show as the largest that fit.
constexpr int NumberCells = 6;
constexpr int32_t LargestShownNumber = 999999;
constexpr int32_t SmallestShownNumber = -99999;
constexpr int16_t MostLines = 32767;
constexpr uint8_t MostCount = 255;
constexpr int NastarovjeTone = 2000;
constexpr int NastarovjeToneLength = 40;
constexpr int RefusalTone = 333;
constexpr int RefusalToneLength = 30;
constexpr int YinYangPrice = 3;

int NumberColumn(int player) {
  return player == 1 ? 19 : 63;
}

// Built here rather than in the five-character number text: a score can need six. The cells a
// shorter text leaves over are blanked, so a falling score leaves no digits behind.
void ShowNumber(int32_t value, int column, int row) {
  if (value > LargestShownNumber) value = LargestShownNumber;
  if (value < SmallestShownNumber) value = SmallestShownNumber;
  char cells[NumberCells];
  std::memset(cells, ' ', NumberCells);
  std::to_chars(cells, cells + NumberCells, value);
  PrintAt(std::string_view(cells, NumberCells), column, row, White, LightGrey, 0);
}

bool RowFull(const Playfield& field, int row) {
  for (int c = 1; c <= 10; ++c)
    if (field.Cell(c, row) == 0) return false;
  return true;
}

}  // namespace

int32_t PlacingPoints(int32_t t, int level) {
  return (1000 - t) / 100 + 5 * level;  // C++ division truncates toward zero, as the rule wants
}

void PlacePiece(int player) {
  PlayerState& p = Player(player);
  Playfield& field = Field(player);
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i) {
      const uint8_t block = PieceCell(p.Piece, p.Rotation, j, i);
      if (block != 0) field.Cell(p.Column + i, p.Row + j) = block;
    }
  // The image stays where it is and is part of the stack's picture from now on.
  EraseGuideLine(player);
  p.Score += PlacingPoints(ElapsedSince(PlacingSlot(player)), p.Level);
  ShowNumber(p.Score, NumberColumn(player), ScoreRow);
}

void MoveRowsDown(int player, int row) {
  Playfield& field = Field(player);
  // DELIBERATE(row-zero-copy): row 0 is copied down but not emptied, so its blocks stay and gain a
  // copy below.
  for (int c = 1; c <= 10; ++c) std::memmove(&field.Cell(c, 1), &field.Cell(c, 0), row);
}

void CountLine(int player) {
  PlayerState& p = Player(player);
  if (p.Lines < MostLines) ++p.Lines;
  ShowNumber(p.Lines, NumberColumn(player), LinesRow);
  if (p.Lines % LinesPerLevel == 0 && p.Level < MostCount) ++p.Level;
}

void CheckLines(int player) {
  PlayerState& p = Player(player);
  if (p.SweepActive) return;
  bool found = false;
  for (int r = 19; r >= 0; --r) {
    if (!RowFull(Field(player), r)) continue;
    found = true;
    HidePiece(player);
    p.SweepActive = true;
    ShiftRowsDown(r, player);
    MoveRowsDown(player, r);
    ShowPiece(player);
    CountLine(player);
    if (++p.LineRun == 4) {
      if (p.Nastarovjes < MostCount) ++p.Nastarovjes;
      ShowNastarovjes(player);
      if (SoundOn) StartTone(player, NastarovjeTone, NastarovjeToneLength);
      p.LineRun = 0;
    }
    // DELIBERATE(line-check-skips): the row that has just come down into row r waits for the next
    // check.
  }
  if (!found) p.LineRun = 0;
}

void RequestYinYang(int player) {
  PlayerState& p = Player(player);
  if (p.YinYangActive) return;
  if (p.Nastarovjes >= YinYangPrice) {
    p.YinYangActive = true;
    p.Nastarovjes = static_cast<uint8_t>(p.Nastarovjes - YinYangPrice);
    ShowNastarovjes(player);
  } else if (SoundOn) {
    StartTone(player, RefusalTone, RefusalToneLength);
  }
}
