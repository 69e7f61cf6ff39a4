/*
 * Writes the displayed screen into a directory: a PNG of its pixels, and in text mode also its
 * characters as UTF-8. The text file is tried only after the PNG succeeded. An empty string means
 * success; otherwise the result is the message to show.
 */
#include "platform/headless/screen_dump.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/present.h"
#include "platform/video.h"

namespace {

std::string WritePng(const std::string& path, const uint32_t* pixels, FrameSize size) {
  std::vector<uint8_t> rgb(static_cast<size_t>(size.width) * size.height * 3);
  for (int i = 0; i < size.width * size.height; ++i) {
    rgb[i * 3] = pixels[i] & 0xFF;
    rgb[i * 3 + 1] = (pixels[i] >> 8) & 0xFF;
    rgb[i * 3 + 2] = (pixels[i] >> 16) & 0xFF;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size.width);
  image.height = static_cast<png_uint_32>(size.height);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without gaps, as rgb is.
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    return "cannot write " + path + ": " + why;
  }
  return "";
}

std::string WriteText(const std::string& path) {
  std::string out;
  for (int r = 0; r < TextRows; ++r) {
    for (int c = 0; c < TextColumns; ++c) {
      const uint8_t ch = TextChar(c, r);
      // Codes 0 and 255 look blank on the PC screen, so they become spaces and the columns stay
      // aligned.
      AppendUtf8(out, (ch == 0 || ch == 255) ? U' ' : Cp437ToUnicode(ch));
    }
    out += '\n';
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  // Closed before the test, because closing flushes the buffer and a full disk may show up only
  // then.
  file.close();
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

}  // namespace

std::string WriteScreenDump(const std::string& dir, const std::string& name, uint32_t timeMs) {
  std::vector<uint32_t> pixels(MaxFrameWidth * MaxFrameHeight);
  const FrameSize size = PresentScreen(Video, pixels.data(), PixelLayout{}, timeMs);
  const std::string base = dir + "/" + name;
  std::string error = WritePng(base + ".png", pixels.data(), size);
  if (error.empty() && !IsGraphicsMode()) error = WriteText(base + ".txt");
  return error;
}
