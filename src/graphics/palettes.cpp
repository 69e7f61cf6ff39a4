// The palette key's three looks: the standard colours, a second scheme, and on a VGA a ramp of
// greys that needs the adapter's colour registers reloaded.
#include "graphics/palettes.h"

#include "pc/video/video.h"

uint8_t PaletteIndex = 0;
bool VgaPresent = false;

const std::array<std::array<uint8_t, 17>, 3> PaletteSets = {{
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
     0x00},
    {0x00, 0x21, 0x3A, 0x0B, 0x10, 0x24, 0x3E, 0x38, 0x07, 0x09, 0x13, 0x3B, 0x02, 0x26, 0x37, 0x3F,
     0x00},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
     0x00},
}};

namespace {

constexpr std::array<uint8_t, 16> GreyLevels = {0,  7,  15, 23, 31, 39, 47, 55,
                                                23, 28, 33, 39, 45, 51, 57, 63};

constexpr std::array<std::array<uint8_t, 3>, 16> MakeGreyRamp() {
  std::array<std::array<uint8_t, 3>, 16> ramp{};
  for (int k = 0; k < 16; ++k) ramp[k] = {GreyLevels[k], GreyLevels[k], GreyLevels[k]};
  return ramp;
}

}  // namespace

const std::array<std::array<uint8_t, 3>, 16> GreyRamp = MakeGreyRamp();

std::array<uint8_t, 48> ColourRegisterSave{};

void NextPalette() {
  ++PaletteIndex;
  if ((VgaPresent && PaletteIndex == 3) || (!VgaPresent && PaletteIndex == 2)) PaletteIndex = 0;
  // Leaving the greys puts back the colour registers they replaced, before set 0 applies.
  if (VgaPresent && PaletteIndex == 0) LoadColourRegisters(ColourRegisterSave);
  SetPaletteRegisters(PaletteSets[PaletteIndex]);
  if (PaletteIndex == 2) {
    ReadColourRegisters(ColourRegisterSave);
    std::array<uint8_t, 48> greys{};
    for (int k = 0; k < 16; ++k)
      for (int c = 0; c < 3; ++c) greys[k * 3 + c] = GreyRamp[k][c];
    LoadColourRegisters(greys);
  }
}
