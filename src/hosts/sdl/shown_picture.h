// A screenshot as the window shows it: the screen's own picture scaled with sharp pixels to the
// 4:3 area of the window, through the same scaler as the window's framebuffer, so that the file
// holds the very pixels that the window draws.
#pragma once

#include "pc/video/screen_picture.h"

// native scaled to width x height; an empty picture for a size of nothing.
ScreenPicture PictureAsShown(const ScreenPicture& native, int width, int height);
