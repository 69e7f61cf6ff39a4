// How the screen sits in a window: a 4:3 area like the monitor of the time, filling the window or
// (in full screen, for those who like their pixel rows even) a whole multiple of the screen's rows.
// Plain arithmetic, so that it can be checked without a window.
#pragma once

struct AreaRect {
  int X = 0;
  int Y = 0;
  int W = 0;
  int H = 0;
};

// The largest 4:3 area in the window, centred; the rest stays black.
AreaRect FourThreeArea(int windowWidth, int windowHeight);

// The largest 4:3 area, centred, whose height is a whole multiple of the frame's rows, so that
// every row of the screen is shown as the same number of rows of the output; the width keeps the
// 4:3 shape. An output lower than the frame gets FourThreeArea.
AreaRect WholeRowsArea(int outputWidth, int outputHeight, int frameWidth, int frameHeight);
