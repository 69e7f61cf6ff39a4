// Reads a dump back for the end-to-end tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

// Decodes a PNG file into packed 8-bit RGB, from which Pixel builds 0xRRGGBB; x and y must lie
// inside the image.
struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Rgb;

  uint32_t Pixel(int x, int y) const {
    const uint8_t* p = &Rgb[(static_cast<size_t>(y) * Width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

inline bool ReadPng(const std::string& path, RgbImage& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out.Width = static_cast<int>(image.width);
  out.Height = static_cast<int>(image.height);
  // The size depends on the format set above: three bytes a pixel and no padding between rows, as
  // Pixel's index expects.
  out.Rgb.resize(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, out.Rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}
