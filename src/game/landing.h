// A landed piece becomes part of the stack and earns its score; full rows go, lines and levels
// are counted, and four lines in direct succession earn a Nastarovje, three of which buy a
// Yin-Yang.
#pragma once

#include <cstdint>

// Points for a piece placed t hundredths after it appeared, at the given level; below zero for
// a piece that took longer than 11 seconds.
int32_t PlacingPoints(int32_t t, int level);

void PlacePiece(int player);
// Removes full rows from the bottom up; waits while the player's line-clear sweep runs.
void CheckLines(int player);
// The player's Yin-Yang key: spends three Nastarovjes on the bottom four rows.
void RequestYinYang(int player);

// One more line removed: the line count on the screen and the level.
void CountLine(int player);
// Rows 0 to row - 1 of the player's playfield move down by one; row 0 keeps its cells.
void MoveRowsDown(int player, int row);
