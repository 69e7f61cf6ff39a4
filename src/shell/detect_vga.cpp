#include "shell/detect_vga.h"

#include "graphics/palettes.h"
#include "pc/video/video.h"

// The display-combination service exists on a VGA only; our adapter answers as configured.
void DetectVga() {
  VgaPresent = Video.VgaPresent;
}
