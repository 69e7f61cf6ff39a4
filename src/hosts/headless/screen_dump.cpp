/*
 * Writes the screen's picture first, then in text mode its characters, so a failed picture means
 * no text file is tried.
 */
#include "hosts/headless/screen_dump.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "hosts/common/png/png_file.h"
#include "pc/video/cp437.h"
#include "pc/video/screen_picture.h"
#include "pc/video/video.h"

namespace {

std::string WriteText(const std::string& path) {
  std::string out;
  for (int r = 0; r < TextRows; ++r) {
    for (int c = 0; c < TextColumns; ++c) {
      const uint8_t ch = TextChar(c, r);
      AppendUtf8(out, (ch == 0 || ch == 255) ? U' ' : Cp437ToUnicode(ch));
    }
    out += '\n';
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  // Closing flushes what is still buffered, so the stream is tested only after it: a disk that
  // fills up at the last write is reported too.
  file.close();
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

}  // namespace

std::string WriteScreenDump(const std::string& dir, const std::string& name, uint32_t timeMs) {
  const std::string base = dir + "/" + name;
  std::string error = WritePngFile(base + ".png", PictureOfScreen(Video, timeMs), PngPacking::Fast);
  if (error.empty() && !IsGraphicsMode()) error = WriteText(base + ".txt");
  return error;
}
