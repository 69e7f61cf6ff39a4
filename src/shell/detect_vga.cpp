#include "shell/detect_vga.h"

#include "platform/video.h"

bool VgaPresent = false;

// The display-combination service exists on a VGA only; our adapter answers as configured.
void DetectVga() {
  VgaPresent = Video.vgaPresent;
}
