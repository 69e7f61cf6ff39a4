/*
 * Packs a three-byte-per-pixel picture into 32-bit pixels, runs them through a temporary scaler as
 * one whole frame, and unpacks the result into a new picture of the size asked for.
 */
#include "hosts/sdl/shown_picture.h"

#include <cstdint>
#include <vector>

#include "hosts/sdl/sharp_scaler.h"

ScreenPicture PictureAsShown(const ScreenPicture& native, int width, int height) {
  ScreenPicture shown;
  // This comes before the buffers are allocated, since a negative size cast to size_t would ask
  // for an enormous one.
  if (width <= 0 || height <= 0 || native.Width <= 0 || native.Height <= 0) return shown;
  // The scaler mixes each 8-bit channel on its own, so the pixels' layout does not change a value.
  std::vector<uint32_t> source(static_cast<size_t>(native.Width) * native.Height);
  for (size_t i = 0; i < source.size(); ++i) {
    const uint8_t* rgb = &native.Rgb[i * 3];
    source[i] = static_cast<uint32_t>(rgb[0]) | static_cast<uint32_t>(rgb[1]) << 8 |
                static_cast<uint32_t>(rgb[2]) << 16;
  }
  std::vector<uint32_t> target(static_cast<size_t>(width) * height);
  // The width is passed twice because the target's rows lie directly after one another, which
  // makes the pitch equal to the width.
  SharpScaler().Scale(source.data(), native.Width, native.Height, target.data(), width, width,
                      height);
  shown.Width = width;
  shown.Height = height;
  shown.Rgb.resize(target.size() * 3);
  for (size_t i = 0; i < target.size(); ++i) {
    shown.Rgb[i * 3] = static_cast<uint8_t>(target[i]);
    shown.Rgb[i * 3 + 1] = static_cast<uint8_t>(target[i] >> 8);
    shown.Rgb[i * 3 + 2] = static_cast<uint8_t>(target[i] >> 16);
  }
  return shown;
}
