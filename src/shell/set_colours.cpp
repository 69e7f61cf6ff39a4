/*
 * Sets both console colours for later output, keeping only each value's low four bits.
 */
#include "shell/set_colours.h"

#include "text/console.h"

void SetColours(uint8_t foreground, uint8_t background) {
  ConsoleTextColour(foreground);
  ConsoleTextBackground(background);
}
