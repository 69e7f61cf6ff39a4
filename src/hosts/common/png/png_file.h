// The screen's pictures as PNG files (libpng's simplified interface), for every host that writes
// files: the headless host's dumps and the desktop's screenshots come out of the same encoder.
#pragma once

#include <cstdio>
#include <string>

#include "pc/video/screen_picture.h"

// Small for the pictures that people keep and pass on (screenshots); Fast for the dumps that
// tests and replays write by the hundred, where the best packing of a picture would cost more
// than the whole run before it. Both hold the same pixels.
enum class PngPacking { Small, Fast };

// Writes picture into file, open for writing, and flushes it. Returns why it failed, empty on
// success; the caller closes the file.
std::string WritePng(std::FILE* file, const ScreenPicture& picture, PngPacking packing);

// Writes picture as the file at path, replacing what was there; a file that could not be written
// whole is removed. Returns "cannot write PATH: why", empty on success.
std::string WritePngFile(const std::string& path, const ScreenPicture& picture, PngPacking packing);
