// How the screen sits in a window: a 4:3 area like the monitor of the time, and the window's size
// at start. Plain arithmetic, so that it can be checked without a window.
#pragma once

struct AreaRect {
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
};

// The largest 4:3 area in the window, centred; the rest stays black.
AreaRect FourThreeArea(int windowWidth, int windowHeight);

// The window's multiple of 640 x 480 that fits the usable part of the display, leaving room for a
// title bar; at least 1.
int DefaultWindowScale(int usableWidth, int usableHeight);
