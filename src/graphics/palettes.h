// The palette alternatives that the palette key cycles through.
#pragma once

#include <array>
#include <cstdint>

extern const std::array<std::array<uint8_t, 17>, 3> PaletteSets;
extern const std::array<std::array<uint8_t, 3>, 16> GreyRamp;

void NextPalette();
