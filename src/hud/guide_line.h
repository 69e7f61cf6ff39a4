// The dotted line from under the falling piece down to the floor, in the column in which the
// piece reaches lowest. It lives in plane 1 of the screen only and never touches the playfield.
#pragma once

#include <cstdint>

// The box column that reaches lowest; the leftmost one on a tie.
uint8_t GuideColumn(int kind, int rotation);

// Both do nothing while the player's guide line is switched off. The erase must come while the
// piece is still where the matching draw saw it.
void DrawGuideLine(int player);
void EraseGuideLine(int player);
