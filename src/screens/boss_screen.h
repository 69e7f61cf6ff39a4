// The boss screen: a harmless-looking editor that hides the game while both Shift keys are held.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int BossTextBytes = 4000;  // 25 rows of 80 cells, character and attribute

// The editor's cursor in its window (counted from 1) and the text it shows: what is typed on the
// boss screen lasts for the rest of the game.
extern uint8_t BossCursorColumn;
extern uint8_t BossCursorRow;
extern std::array<uint8_t, BossTextBytes> BossText;

// A new game starts the boss screen again from its stored image.
void ResetBossScreen();

// While both Shift keys are held: the editor screen that hides the game, until Esc.
void RunBossScreen();
