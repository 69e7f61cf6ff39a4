// The displayed screen as host pixels. A frame has to be cheap enough to redo on every change,
// so both modes work from tables: a plane byte spreads to eight colour-index bits at once, and a
// glyph row byte selects between foreground and background through ready-made masks.
#include "pc/video/present.h"

#include <array>
#include <cstring>

#include "pc/video/fonts.h"

namespace {

constexpr int TextWidth = TextColumns * 9;
constexpr int TextHeight = TextRows * TextCellHeight;

// Nibble j of entry v is bit (7 - j) of v: the pixels of a plane byte from left to right. The
// four planes' entries, shifted by their plane number and OR-ed, give eight colour indices of
// which each byte holds two neighbouring pixels.
constexpr std::array<uint32_t, 256> MakeSpread() {
  std::array<uint32_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    for (int j = 0; j < 8; ++j) {
      table[v] |= static_cast<uint32_t>((v >> (7 - j)) & 1) << (4 * j);
    }
  }
  return table;
}
constexpr std::array<uint32_t, 256> Spread = MakeSpread();

// Two neighbouring pixels from the byte (left index | right index << 4).
struct PixelPair {
  uint32_t Left;
  uint32_t Right;
};

// Entry v, pixel j: all ones where glyph row v lights pixel j.
struct PixelMasks {
  uint32_t M[8];
};
constexpr std::array<PixelMasks, 256> MakeGlyphMasks() {
  std::array<PixelMasks, 256> table{};
  for (int v = 0; v < 256; ++v) {
    for (int j = 0; j < 8; ++j) table[v].M[j] = ((v >> (7 - j)) & 1) != 0 ? 0xFFFFFFFFu : 0u;
  }
  return table;
}
constexpr std::array<PixelMasks, 256> GlyphMasks = MakeGlyphMasks();

uint32_t Pack(int r, int g, int b, const PixelLayout& layout) {
  return static_cast<uint32_t>(r) << layout.RedShift |
         static_cast<uint32_t>(g) << layout.GreenShift |
         static_cast<uint32_t>(b) << layout.BlueShift | 255u << layout.AlphaShift;
}

// What colour index i shows: on a VGA the palette register picks a colour register, on an EGA
// the register's six bits are the colour itself (low red, green, blue, high red, green, blue).
uint32_t IndexColour(const VideoState& video, int index, const PixelLayout& layout) {
  const int value = video.PaletteRegisters[index] & 63;
  if (video.VgaPresent) {
    const auto& reg = video.ColourRegisters[value];
    return Pack(reg[0] * 255 / 63, reg[1] * 255 / 63, reg[2] * 255 / 63, layout);
  }
  auto level = [value](int highBit, int lowBit) {
    return 170 * ((value >> highBit) & 1) + 85 * ((value >> lowBit) & 1);
  };
  return Pack(level(2, 5), level(1, 4), level(0, 3), layout);
}

// The CRT controller counts frames of a 70 Hz display: the cursor toggles every 16, blinking
// characters every 32.
uint64_t FrameCount(uint32_t timeMs) {
  return static_cast<uint64_t>(timeMs) * 70 / 1000;
}

// Every row when rows is nullptr, else the flagged ones.
bool Wanted(const uint8_t* rows, int row) {
  return rows == nullptr || rows[row] != 0;
}

void PresentGraphics(const VideoState& video, uint32_t* out, const PixelLayout& layout,
                     const uint8_t* rows) {
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = IndexColour(video, i, layout);
  PixelPair pairs[256];
  for (int v = 0; v < 256; ++v) pairs[v] = {colours[v & 15], colours[v >> 4]};
  const int start = video.DisplayedPage != 0 ? PageOffset : 0;
  const uint8_t* p0 = video.Planes[0].data() + start;
  const uint8_t* p1 = video.Planes[1].data() + start;
  const uint8_t* p2 = video.Planes[2].data() + start;
  const uint8_t* p3 = video.Planes[3].data() + start;
  for (int line = 0; line < GraphicsHeight; ++line) {
    if (!Wanted(rows, line)) continue;
    uint32_t* pixel = out + line * GraphicsWidth;
    const int end = (line + 1) * BytesPerScanline;
    for (int o = line * BytesPerScanline; o < end; ++o) {
      const uint32_t indices =
          Spread[p0[o]] | Spread[p1[o]] << 1 | Spread[p2[o]] << 2 | Spread[p3[o]] << 3;
      for (int m = 0; m < 4; ++m) std::memcpy(pixel + 2 * m, &pairs[(indices >> (8 * m)) & 255], 8);
      pixel += 8;
    }
  }
}

// What a blinking character shows in its off phase.
constexpr uint8_t BlankGlyph[TextCellHeight] = {};

// The line-drawing characters repeat their eighth column in the ninth, so that frames join.
bool RepeatsEighthColumn(uint8_t character) {
  return character >= 0xC0 && character <= 0xDF;
}

// Any of a cell row's scanlines wanted.
bool CellRowWanted(const uint8_t* rows, int row) {
  if (rows == nullptr) return true;
  for (int line = 0; line < TextCellHeight; ++line)
    if (rows[row * TextCellHeight + line] != 0) return true;
  return false;
}

void PresentText(const VideoState& video, uint32_t* out, const PixelLayout& layout, uint32_t timeMs,
                 const uint8_t* rows) {
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = IndexColour(video, i, layout);
  const TextPhases phases = TextPhasesAt(timeMs);
  const bool cursor = CursorShown(video) && phases.CursorOn;
  const int cursorFirst = video.CursorStart;
  const int cursorLast = video.CursorEnd < TextCellHeight ? video.CursorEnd : TextCellHeight - 1;

  struct Cell {
    const uint8_t* Glyph;
    uint32_t Fg;
    uint32_t Bg;
    bool Ninth;
  };
  Cell cells[TextColumns];

  for (int row = 0; row < TextRows; ++row) {
    if (!CellRowWanted(rows, row)) continue;
    for (int column = 0; column < TextColumns; ++column) {
      const int at = (row * TextColumns + column) * 2;
      const uint8_t character = video.Text[at];
      const uint8_t attribute = video.Text[at + 1];
      Cell& cell = cells[column];
      cell.Fg = colours[attribute & 15];
      cell.Bg = colours[video.Blink ? (attribute >> 4) & 7 : attribute >> 4];
      const bool hidden = video.Blink && (attribute & 0x80) != 0 && !phases.CharactersShown;
      cell.Glyph = hidden ? BlankGlyph : Font8x16[character];
      cell.Ninth = RepeatsEighthColumn(character);
    }
    for (int line = 0; line < TextCellHeight; ++line) {
      if (!Wanted(rows, row * TextCellHeight + line)) continue;
      uint32_t* pixel = out + (row * TextCellHeight + line) * TextWidth;
      for (int column = 0; column < TextColumns; ++column, pixel += 9) {
        const Cell& cell = cells[column];
        const uint8_t bits = cell.Glyph[line];
        const uint32_t diff = cell.Fg ^ cell.Bg;
        const PixelMasks& masks = GlyphMasks[bits];
        for (int j = 0; j < 8; ++j) pixel[j] = cell.Bg ^ (diff & masks.M[j]);
        pixel[8] = cell.Ninth && (bits & 1) != 0 ? cell.Fg : cell.Bg;
      }
    }
  }

  if (cursor && video.CursorRow < TextRows && video.CursorColumn < TextColumns) {
    const uint8_t attribute =
        video.Text[(video.CursorRow * TextColumns + video.CursorColumn) * 2 + 1];
    const uint32_t fg = colours[attribute & 15];
    for (int line = cursorFirst; line <= cursorLast; ++line) {
      if (!Wanted(rows, video.CursorRow * TextCellHeight + line)) continue;
      uint32_t* pixel =
          out + (video.CursorRow * TextCellHeight + line) * TextWidth + video.CursorColumn * 9;
      for (int j = 0; j < 9; ++j) pixel[j] = fg;
    }
  }
}

}  // namespace

FrameSize PresentScreen(const VideoState& video, uint32_t* out, const PixelLayout& layout,
                        uint32_t timeMs) {
  return PresentScreenRows(video, out, layout, timeMs, nullptr);
}

FrameSize PresentScreenRows(const VideoState& video, uint32_t* out, const PixelLayout& layout,
                            uint32_t timeMs, const uint8_t* rows) {
  if (video.Mode == GraphicsMode) {
    PresentGraphics(video, out, layout, rows);
    return {GraphicsWidth, GraphicsHeight};
  }
  PresentText(video, out, layout, timeMs, rows);
  return {TextWidth, TextHeight};
}

FrameSize FrameSizeOf(const VideoState& video) {
  if (video.Mode == GraphicsMode) return {GraphicsWidth, GraphicsHeight};
  return {TextWidth, TextHeight};
}

TextPhases TextPhasesAt(uint32_t timeMs) {
  const uint64_t frame = FrameCount(timeMs);
  return {((frame / 16) & 1) == 0, ((frame / 32) & 1) == 0};
}

bool CursorShown(const VideoState& video) {
  return video.CursorStart < CursorHiddenStart && video.CursorStart <= video.CursorEnd &&
         video.CursorStart < TextCellHeight;
}

bool ScreenBlinks(const VideoState& video) {
  if (video.Mode == GraphicsMode) return false;
  if (CursorShown(video)) return true;
  if (!video.Blink) return false;
  for (int i = 1; i < TextColumns * TextRows * 2; i += 2) {
    if ((video.Text[i] & 0x80) != 0) return true;
  }
  return false;
}

uint32_t BlinkPhase(uint32_t timeMs) {
  return static_cast<uint32_t>(FrameCount(timeMs) / 16);
}
