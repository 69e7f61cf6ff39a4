#include "hosts/sdl/window_area.h"

#include <algorithm>

AreaRect FourThreeArea(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return {};
  int w = windowWidth;
  int h = w * 3 / 4;
  if (h > windowHeight) {
    h = windowHeight;
    w = h * 4 / 3;
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h};
}

int DefaultWindowScale(int usableWidth, int usableHeight) {
  constexpr int TitleBarRoom = 40;
  int scale = 1;
  while (640 * (scale + 1) <= usableWidth && 480 * (scale + 1) + TitleBarRoom <= usableHeight)
    ++scale;
  return scale;
}
