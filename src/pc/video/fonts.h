// Code page 437 bitmap fonts, converted from Debian's console-data by tools/make_fonts.py
// into fonts_data.cpp.
#pragma once

#include <cstdint>

extern const uint8_t Font8x14[256][14];  // text on the graphics screen
extern const uint8_t Font8x16[256][16];  // the text screen, drawn in 9 x 16 cells
