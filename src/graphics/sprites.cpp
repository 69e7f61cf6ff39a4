// Piece images: zero bytes are transparent per plane, so a piece never disturbs the empty cells
// of its 4 x 4 box nor the planes it has nothing in.
#include "graphics/screen.h"
#include "pc/video/video.h"

void DrawSprite(int byteColumn, int scanline, const uint8_t* image) {
  const int start = scanline * BytesPerScanline + byteColumn;
  for (int plane = 0; plane < PlaneCount; ++plane) {
    uint8_t* target = Video.Planes[plane].data() + start;
    const uint8_t* source = image + plane * PieceImageHeight * PieceImageWidth;
    for (int j = 0; j < PieceImageHeight; ++j) {
      for (int i = 0; i < PieceImageWidth; ++i) {
        const uint8_t v = source[i];
        if (v != 0) target[i] = v;
      }
      source += PieceImageWidth;
      target += BytesPerScanline;
    }
  }
  MarkVideoChanged();
}

void EraseSprite(int byteColumn, int scanline, const uint8_t* image) {
  const int start = scanline * BytesPerScanline + byteColumn;
  for (int plane = 0; plane < PlaneCount; ++plane) {
    uint8_t* target = Video.Planes[plane].data() + start;
    const uint8_t* source = image + plane * PieceImageHeight * PieceImageWidth;
    for (int j = 0; j < PieceImageHeight; ++j) {
      for (int i = 0; i < PieceImageWidth; ++i) {
        if (source[i] != 0) target[i] = 0;
      }
      source += PieceImageWidth;
      target += BytesPerScanline;
    }
  }
  MarkVideoChanged();
}
