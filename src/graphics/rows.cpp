// Line removal on the screen: the picture of the rows above moves down, nothing is redrawn.
#include <cstring>

#include "graphics/screen.h"
#include "pc/video/video.h"

namespace {

constexpr int FirstFieldScanline = 39;
constexpr int FieldBytes = 20;  // playfield columns 1 to 10

}  // namespace

void ShiftRowsDown(int row, int player) {
  if (row == 0) return;
  const int firstByte = player == 1 ? 8 : 52;
  // Bottom-up, so every source line is read before it is overwritten.
  // DELIBERATE(row-zero-copy): row 0 is copied from but keeps its old picture.
  for (int t = BlockHeight * row + FirstFieldScanline - 1; t >= FirstFieldScanline; --t) {
    for (int plane = 0; plane < PlaneCount; ++plane) {
      uint8_t* source = Video.Planes[plane].data() + t * BytesPerScanline + firstByte;
      std::memcpy(source + BlockHeight * BytesPerScanline, source, FieldBytes);
    }
  }
  MarkVideoChanged();
}
