// The palette alternatives that the palette key cycles through.
#pragma once

#include <array>
#include <cstdint>

// The 16 palette register values and the border colour of each alternative.
extern const std::array<std::array<uint8_t, 17>, 3> PaletteSets;
// Colour-register levels (red, green, blue, 0 to 63) that the third alternative loads into
// colour registers 0 to 15.
extern const std::array<std::array<uint8_t, 3>, 16> GreyRamp;
// Colour registers 0 to 15 as they stood before the greys were loaded, three bytes each.
extern std::array<uint8_t, 48> ColourRegisterSave;

// The alternative shown now, 0 to 2; every game starts with 0.
extern uint8_t PaletteIndex;
// Whether a VGA was found at start; it decides whether the grey alternative exists.
extern bool VgaPresent;

// Steps to the next alternative: 0, 1, 2 with a VGA, 0, 1 without.
void NextPalette();
