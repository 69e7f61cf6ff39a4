// Everything the rules know about the two players, their playfields and the switches both share.
// Players are numbered 1 and 2; index 0 of the arrays is not used.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int FieldColumns = 13;  // walls in columns 0 and 11; column 12 is slack
inline constexpr int FieldRows = 22;     // floor in row 20; row 21 is slack
inline constexpr int FieldCells = FieldColumns * FieldRows;
inline constexpr int SequenceCapacity = 5001;

struct PlayerState {
  int16_t Column = 0;
  int16_t Row = 0;
  int16_t Piece = 0;
  int16_t Rotation = 0;
  int16_t NextPiece = 0;
  int16_t SeqPos = -1;
  int32_t Score = 0;
  int16_t Lines = 0;
  uint8_t Level = 0;
  bool GameOver = false;
  bool Dropped = false;
  bool PreviewOn = false;
  bool GuideOn = false;
  uint8_t GuideLineColumn = 0;
  uint8_t LineRun = 0;
  uint8_t Nastarovjes = 0;
  bool SweepActive = false;
  int16_t SweepFrequency = 0;
  bool YinYangActive = false;
  int16_t YinYangFrequency = 0;
  uint8_t YinYangCycle = 0;
  int16_t ToneFrequency = 0;
  int16_t ToneDuration = 0;
  uint8_t FillRows = 0;
};

// Column-major byte cells, 0 empty and 1 filled.
struct Playfield {
  std::array<uint8_t, FieldCells> Cells{};

  uint8_t& Cell(int column, int row) { return Cells[column * FieldRows + row]; }
  uint8_t Cell(int column, int row) const { return Cells[column * FieldRows + row]; }
};

extern std::array<PlayerState, 3> Players;  // [1] and [2]
extern std::array<Playfield, 3> Fields;     // [1] and [2]

inline PlayerState& Player(int player) {
  return Players[player];
}
inline Playfield& Field(int player) {
  return Fields[player];
}

// The shared run of upcoming piece kinds and the index of its last entry (-1 when empty).
extern std::array<uint8_t, SequenceCapacity> PieceSequence;
extern int16_t SeqLast;

// The switches both players share. The palette alternative lives with the palettes, the key
// variables with the key dispatch, the boss screen's text with the boss screen.
extern bool SoundOn;
extern uint8_t LeaderPhase;
extern std::string NumberText;  // scratch for numbers on the screen, at most 5 characters

void NewGame();
