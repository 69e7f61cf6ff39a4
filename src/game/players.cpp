#include "game/players.h"

#include "game/key_dispatch.h"
#include "game/timer_slots.h"
#include "graphics/palettes.h"
#include "pc/dos/random.h"
#include "screens/boss_screen.h"

std::array<PlayerState, 3> Players;
std::array<Playfield, 3> Fields;

std::array<uint8_t, SequenceCapacity> PieceSequence{};
int16_t SeqLast = -1;

bool SoundOn = true;
uint8_t LeaderPhase = 3;
std::string NumberText;

namespace {
void BuildWalls(Playfield& field) {
  for (int row = 0; row < 20; ++row) {
    field.Cell(0, row) = 1;
    for (int column = 1; column <= 10; ++column) field.Cell(column, row) = 0;
    field.Cell(11, row) = 1;
  }
  for (int column = 0; column <= 11; ++column) field.Cell(column, 20) = 1;
}
}  // namespace

void NewGame() {
  BuildWalls(Field(1));
  BuildWalls(Field(2));
  LastChar = 255;
  CurrentKey = "  ";
  // Both players start with the same first piece.
  const int16_t first = static_cast<int16_t>(RandomBelow(7));
  for (int player = 1; player <= 2; ++player) Player(player).NextPiece = first;
  for (int player = 1; player <= 2; ++player) Player(player).SeqPos = -1;
  SeqLast = -1;
  for (int player = 1; player <= 2; ++player) {
    PlayerState& p = Player(player);
    p.GameOver = false;
    p.SweepFrequency = 0;
    p.SweepActive = false;
    p.Dropped = false;
    p.Score = 0;
    p.Lines = 0;
    p.Level = 0;
    p.GuideOn = false;
    p.PreviewOn = false;
    p.LineRun = 0;
    p.Nastarovjes = 0;
  }
  PaletteIndex = 0;
  SoundOn = true;
  for (int player = 1; player <= 2; ++player) {
    PlayerState& p = Player(player);
    p.YinYangFrequency = 0;
    p.YinYangCycle = 0;
    p.YinYangActive = false;
  }
  LeaderPhase = 3;
  for (int player = 1; player <= 2; ++player) {
    Player(player).FillRows = 0;
    Player(player).ToneFrequency = 0;
  }
  // Text typed on the boss screen lasts until here.
  ResetBossScreen();
  // Stamped last, so that the first gravity step of the game can follow the title screen at once.
  StampSlot(GravitySlot(1));
  StampSlot(GravitySlot(2));
  StampSlot(LeaderSlot);
}
