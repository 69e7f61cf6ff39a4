/*
 * Copies a band of picture rows plane by plane, leaving the video-changed mark to its callers.
 */
#include "graphics/picture_copy.h"

#include <cstring>

#include "pc/video/video.h"

void CopyPictureRows(const uint8_t* picture, int width, int height, int firstRow, int rows,
                     int byteColumn, int scanline) {
  for (int plane = 0; plane < PlaneCount; ++plane) {
    // Planes lie height rows apart in the picture, even when fewer rows are copied.
    const uint8_t* source = picture + (plane * height + firstRow) * width;
    uint8_t* target = Video.Planes[plane].data() + scanline * BytesPerScanline + byteColumn;
    for (int j = 0; j < rows; ++j) {
      std::memcpy(target + j * BytesPerScanline, source + j * width, width);
    }
  }
}
