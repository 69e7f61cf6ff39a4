// The effects that run beside the play, one step per pass of the game loop: the chirp of a line
// removal, the Yin-Yang with its four chirps and rows, and the one-shot tones. There is one
// speaker: the last request of a pass decides what sounds.
#pragma once

#include <cstdint>

// What a chirp sounds at the step value f (a multiple of 3000).
int ChirpNote(int f);

// Five steps on five consecutive calls; the player's line check waits meanwhile.
void StepLineClearSweep(int player);
// Four cycles of a two-note chirp, each ending with the removal of the bottom row.
void StepYinYang(int player);
void RemoveBottomRow(int player);

// A steady tone for the given hundredths, sent again at every call of ServiceTone.
void StartTone(int player, int hz, int duration);
void ServiceTone(int player);
