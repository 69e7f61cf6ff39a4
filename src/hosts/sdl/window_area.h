// How the screen sits in a window: a 4:3 area like the monitor of the time, and the window's size
// at start. Plain arithmetic, so that it can be checked without a window.
#pragma once

struct AreaRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// The largest 4:3 area in the window, centred; the rest stays black.
AreaRect FourThreeArea(int windowWidth, int windowHeight);

// The window's multiple of 640 x 480 that fits the usable part of the display, leaving room for a
// title bar; at least 1.
int DefaultWindowScale(int usableWidth, int usableHeight);
