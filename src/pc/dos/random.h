// The run's random numbers, which choose the pieces: a generator of the kind the PC's compilers
// gave, seeded from the clock, or from a fixed seed (DUVO_SEED) that makes a run repeatable.
#pragma once

#include <cstdint>
#include <optional>

// One generator for the whole run: the piece kinds come from it.
void SetFixedSeed(std::optional<uint32_t> seed);  // a setting; overrides the clock
void RandomizeFromClock();
void SeedRandom(uint32_t seed);
int RandomBelow(int n);  // 0 to n - 1; 0 when n is not positive
