// Whether the display adapter is a VGA: only a VGA's colour registers can show the palette key's
// greys, so an EGA cycles through one alternative fewer.
#pragma once

// Sets VgaPresent (graphics/palettes.h).
void DetectVga();
