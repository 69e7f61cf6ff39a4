#pragma once

#include <cstdint>

// The text colour, then the background, of the standard text output.
void SetColours(uint8_t foreground, uint8_t background);
