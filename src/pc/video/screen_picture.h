// The displayed screen as a picture to keep: at its own size (640 x 350 graphics, 720 x 400 text),
// one pixel per pixel, 8-bit red, green and blue. Dumps and screenshots are made from it, so that
// every host's files show the same picture of the same screen.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/video/video.h"

struct ScreenPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;  // rows from the top, three bytes a pixel
};

// timeMs decides the phase of the cursor and of blinking characters, as in PresentScreen.
ScreenPicture PictureOfScreen(const VideoState& video, uint32_t timeMs);
