/*
 * Encodes a picture's RGB bytes as PNG with libpng. WritePngFile opens and closes the file around
 * WritePng, which leaves closing to its caller; both hand failures back as text.
 */
#include "hosts/common/png/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstring>

std::string WritePng(std::FILE* file, const ScreenPicture& picture, PngPacking packing) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width);
  image.height = static_cast<png_uint_32>(picture.Height);
  image.format = PNG_FORMAT_RGB;
  if (packing == PngPacking::Fast) image.flags = PNG_IMAGE_FLAG_FAST;
  // Row stride 0 means rows without padding, so Rgb must hold Width * Height * 3 bytes.
  if (!png_image_write_to_stdio(&image, file, 0, picture.Rgb.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    return why;
  }
  // A full disk shows only when the buffered rest goes out.
  errno = 0;
  // ferror sets no errno, so a zero one is reported as EIO.
  if (std::fflush(file) != 0 || std::ferror(file) != 0) return std::strerror(errno ? errno : EIO);
  return "";
}

std::string WritePngFile(const std::string& path, const ScreenPicture& picture,
                         PngPacking packing) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
  std::string why = WritePng(file, picture, packing);
  // Closing can fail too, but an earlier error is kept as the cause.
  if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty()) return "";
  std::remove(path.c_str());
  return "cannot write " + path + ": " + why;
}
