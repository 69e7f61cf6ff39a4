#pragma once

// Whether a VGA was found at start; it decides whether the grey palette exists.
extern bool VgaPresent;

void DetectVga();
