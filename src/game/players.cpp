#include "game/players.h"

std::array<PlayerState, 3> Players;
std::array<Playfield, 3> Fields;

std::array<uint8_t, SequenceCapacity> PieceSequence{};
int16_t SeqLast = -1;

bool SoundOn = true;
uint8_t PaletteIndex = 0;
KeyCode CurrentKey = "  ";
uint8_t LastChar = 255;
uint8_t LeaderPhase = 3;
std::string NumberText;

uint8_t BossCursorColumn = 1;
uint8_t BossCursorRow = 1;
std::array<uint8_t, BossTextBytes> BossText{};

void NewGame() {}
