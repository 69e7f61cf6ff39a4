// The window's size when it first opens, from the part of the display that windows may use and
// the size DUVO_SCALE asks for. Plain integers, so that every kind of display can be tried without
// one.
#pragma once

#include <string>

// The smallest window the player can drag it down to: half of 640 x 480.
inline constexpr int MinimumWindowWidth = 320;
inline constexpr int MinimumWindowHeight = 240;

// What the desktop puts around a window (title bar and borders), which SDL only learns once the
// window is mapped: an allowance that the usual window managers stay within.
inline constexpr int FrameRoomWidth = 16;
inline constexpr int FrameRoomHeight = 40;

struct WindowSize {
  int Width = 0;
  int Height = 0;
  // DUVO_SCALE asked for a window larger than the display and was cut down to this size.
  bool Cut = false;
};

// usableWidth x usableHeight: the desktop less its panels, 0 x 0 where SDL could not tell.
// scale: DUVO_SCALE, 0 for none.
//
// Without a scale the window is the largest 4:3 size that, with its frame, takes at most nine
// tenths of the usable desktop; the largest whole multiple of 640 x 480 that fits on the desktop
// with its frame is taken instead wherever it is no smaller than nine tenths of that size (its
// graphics columns then fall on whole pixels), and so is 640 x 480 itself wherever it fits. A
// scale is taken as asked where its window fits on the desktop, and cut down to the size without
// a scale where it does not. Never smaller than the minimum window.
WindowSize FirstWindowSize(int usableWidth, int usableHeight, int scale);

// The line on standard error that says a DUVO_SCALE was cut down to size.
std::string ScaleCutLine(int usableWidth, int usableHeight, int scale, const WindowSize& size);
