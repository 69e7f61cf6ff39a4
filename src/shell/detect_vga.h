#pragma once

// Sets VgaPresent (graphics/palettes.h).
void DetectVga();
