/*
 * Centres a 4:3 rectangle in an output, using integers that round down, either as large as fits or
 * with a height that is a whole multiple of the frame's rows.
 */
#include "hosts/sdl/window_area.h"

#include <algorithm>

AreaRect FourThreeArea(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  int w = windowWidth;
  // The width is tried first: 1000 x 600 would need 750 rows, so the height becomes 600, the width
  // 800 and X 100.
  int h = w * 3 / 4;
  if (h > windowHeight) {
    h = windowHeight;
    w = h * 4 / 3;
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

AreaRect WholeRowsArea(int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) return FourThreeArea(outputWidth, outputHeight);
  // For 350 rows on 1920 x 1080 the multiple is 3, giving 1400 x 1050 at (260, 15); on a narrower
  // output the loop lowers it until the width fits.
  int multiple = outputHeight / frameHeight;
  while (multiple > 0 && frameHeight * multiple * 4 / 3 > outputWidth) --multiple;
  if (multiple == 0) return FourThreeArea(outputWidth, outputHeight);
  const int h = frameHeight * multiple;
  const int w = h * 4 / 3;
  return {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
}
