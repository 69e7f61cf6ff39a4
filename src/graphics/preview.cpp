/*
 * Zeroes a box of piece-image size in every plane, at byte column 30 or 42, on scanlines 65 to
 * 116.
 */
#include <cstring>

#include "graphics/screen.h"
#include "pc/video/video.h"

namespace {

constexpr int PreviewScanline = 65;

}  // namespace

void ClearPreview(int player) {
  const int byteColumn = player == 1 ? 30 : 42;
  for (int plane = 0; plane < PlaneCount; ++plane) {
    uint8_t* target = Video.Planes[plane].data() + PreviewScanline * BytesPerScanline + byteColumn;
    for (int j = 0; j < PieceImageHeight; ++j) {
      std::memset(target + j * BytesPerScanline, 0, PieceImageWidth);
    }
  }
  MarkVideoChanged();
}
