// The display adapter as plain state: what an EGA/VGA card holds in its memory and registers.
// Drawing operations write into it like into real video RAM; hosts only present it.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int PlaneCount = 4;
inline constexpr int PlaneSize = 65536;
inline constexpr int PageOffset = 32768;  // page 1 starts here in every plane
inline constexpr int BytesPerScanline = 80;
inline constexpr int GraphicsWidth = 640;
inline constexpr int GraphicsHeight = 350;
inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;
inline constexpr int TextCellHeight = 16;  // scan lines of a VGA text cell
inline constexpr int CursorHiddenStart = 32;

inline constexpr uint8_t TextMode = 3;
inline constexpr uint8_t GraphicsMode = 16;
inline constexpr uint8_t KeepMemoryBit = 128;

struct VideoState {
  uint8_t Mode = TextMode;  // BIOS mode number without the keep-memory bit
  std::array<std::array<uint8_t, PlaneSize>, PlaneCount> Planes{};
  uint8_t DisplayedPage = 0;
  std::array<uint8_t, 17> PaletteRegisters{};                // 16 indices, then the border
  std::array<std::array<uint8_t, 3>, 64> ColourRegisters{};  // VGA colour registers, 6 bits each
  bool VgaPresent = true;
  std::array<uint8_t, TextColumns * TextRows * 2> Text{};  // character, attribute pairs
  uint8_t CursorColumn = 0;
  uint8_t CursorRow = 0;
  uint8_t CursorStart = 13;  // scan lines of the cell; a start of 32 or more hides the cursor
  uint8_t CursorEnd = 14;
  bool Blink = true;     // attribute bit 7 blinks (true) or selects a bright background
  uint32_t Changes = 0;  // bumped by every change that a host must show
};

extern VideoState Video;

// Every writer of video memory or registers calls this so that hosts know to present again.
inline void MarkVideoChanged() {
  ++Video.Changes;
}

bool IsGraphicsMode();

// The BIOS mode switch: 3 text, 16 graphics; with the keep-memory bit (131, 144) nothing is
// blanked. Every switch restores the standard colours.
void SetVideoMode(uint8_t mode);

// Palette registers and VGA colour registers.
extern const std::array<uint8_t, 17> StandardPaletteRegisters;
void SetPaletteRegisters(const std::array<uint8_t, 17>& values);
void ReadColourRegisters(std::array<uint8_t, 48>& out);  // registers 0 to 15
void LoadColourRegisters(const std::array<uint8_t, 48>& values);
void RestoreStandardColours();

// Text screen services.
inline uint8_t& TextChar(int column, int row) {
  return Video.Text[(row * TextColumns + column) * 2];
}
inline uint8_t& TextAttr(int column, int row) {
  return Video.Text[(row * TextColumns + column) * 2 + 1];
}
void WriteTextCell(int column, int row, uint8_t character, uint8_t attribute);
void SetTextCursor(int column, int row);
void SetCursorShape(uint8_t start, uint8_t end);
void SetBlinkMode(bool blink);
// Moves the rectangle (inclusive edges, screen cells from 0) up (lines > 0) or down (lines < 0),
// filling the rows that come free with blanks in the given attribute.
void ScrollTextRect(int left, int top, int right, int bottom, int lines, uint8_t attribute);
