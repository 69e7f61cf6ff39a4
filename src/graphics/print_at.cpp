// Text on the graphics screen. The EGA filled the box and then XOR-ed the glyphs in; composing
// each plane byte from glyph and colour bits gives the same pixels in one write.
#include "graphics/screen.h"
#include "pc/video/fonts.h"
#include "pc/video/video.h"

void PrintAt(std::string_view text, int column, int row, int foreground, int background, int page) {
  if (text.empty()) return;
  const int start = page * PageOffset + row * GraphicsCellHeight * BytesPerScanline + column;
  for (int plane = 0; plane < PlaneCount; ++plane) {
    const uint8_t fg = ((foreground >> plane) & 1) != 0 ? 0xFF : 0x00;
    const uint8_t bg = ((background >> plane) & 1) != 0 ? 0xFF : 0x00;
    uint8_t* cell = Video.Planes[plane].data() + start;
    for (const char c : text) {
      const uint8_t* glyph = Font8x14[static_cast<uint8_t>(c)];
      for (int line = 0; line < GraphicsCellHeight; ++line) {
        cell[line * BytesPerScanline] =
            static_cast<uint8_t>((glyph[line] & fg) | (~glyph[line] & bg));
      }
      ++cell;
    }
  }
  MarkVideoChanged();
}
