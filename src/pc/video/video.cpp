/*
 * Holds the one adapter state, Video, and carries out the screen services on it: mode switches,
 * colours, text cells, cursor and scrolling. Each service changes Video directly and ends in
 * MarkVideoChanged, whose counter tells hosts to present again; SetVideoMode gets there through
 * RestoreStandardColours. Mode switches and rows scrolled off the top are also passed to the
 * console echo.
 */
#include "pc/video/video.h"

#include <algorithm>

#include "pc/dos/console_echo.h"

const std::array<uint8_t, 17> StandardPaletteRegisters = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                          0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B,
                                                          0x3C, 0x3D, 0x3E, 0x3F, 0x00};

namespace {

// The VGA's standard colour registers reproduce the 64 colours of the EGA: bits 5..0 of a
// register number are low red, low green, low blue, high red, high green, high blue.
std::array<uint8_t, 3> StandardColourRegister(int n) {
  // The high bit adds 42 and the low bit 21, giving 0, 21, 42 or 63 in the six-bit range. Register
  // 0x14 has high red and low green set, so it is 42, 21, 0: the brown of palette index 6.
  auto level = [n](int highBit, int lowBit) {
    return static_cast<uint8_t>(((n >> highBit) & 1) * 42 + ((n >> lowBit) & 1) * 21);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// Does not mark the change; SetVideoMode does that later through RestoreStandardColours.
void BlankText() {
  for (int i = 0; i < TextColumns * TextRows; ++i) {
    Video.Text[i * 2] = ' ';
    Video.Text[i * 2 + 1] = 7;
  }
}

// The adapter as the program finds it: the colour text screen, blank, in the standard colours.
VideoState StartingState() {
  VideoState v;
  v.PaletteRegisters = StandardPaletteRegisters;
  for (int n = 0; n < 64; ++n) v.ColourRegisters[n] = StandardColourRegister(n);
  // BlankText cannot be used here: it writes into Video, which is still being initialised from
  // this function's result.
  for (int i = 0; i < TextColumns * TextRows; ++i) {
    v.Text[i * 2] = ' ';
    v.Text[i * 2 + 1] = 7;
  }
  return v;
}

}  // namespace

VideoState Video = StartingState();

bool IsGraphicsMode() {
  return Video.Mode == GraphicsMode;
}

void RestoreStandardColours() {
  Video.PaletteRegisters = StandardPaletteRegisters;
  for (int n = 0; n < 64; ++n) Video.ColourRegisters[n] = StandardColourRegister(n);
  MarkVideoChanged();
}

void SetVideoMode(uint8_t mode) {
  const bool keep = (mode & KeepMemoryBit) != 0;
  // The stored mode never carries the keep bit, so 144 is stored as 16 and IsGraphicsMode can
  // compare directly.
  Video.Mode = mode & ~KeepMemoryBit;
  if (IsGraphicsMode()) {
    if (!keep) {
      for (auto& plane : Video.Planes) plane.fill(0);
    }
    // Page 0 is shown again even when the memory is kept. Any mode but 16 takes the text branch
    // below.
    Video.DisplayedPage = 0;
  } else {
    if (!keep) BlankText();
    Video.CursorColumn = 0;
    Video.CursorRow = 0;
    Video.CursorStart = 13;
    Video.CursorEnd = 14;
  }
  // DELIBERATE(blink-after-mode-switch): a mode switch puts the attribute controller back to
  // blinking, although the text writer chose bright backgrounds at start.
  Video.Blink = true;
  RestoreStandardColours();
  EchoModeSwitch();
}

void SetPaletteRegisters(const std::array<uint8_t, 17>& values) {
  Video.PaletteRegisters = values;
  MarkVideoChanged();
}

void ReadColourRegisters(std::array<uint8_t, 48>& out) {
  for (int n = 0; n < 16; ++n)
    for (int c = 0; c < 3; ++c) out[n * 3 + c] = Video.ColourRegisters[n][c];
}

void LoadColourRegisters(const std::array<uint8_t, 48>& values) {
  // Only registers 0 to 15 are replaced. The mask keeps six bits, so 64 would become 0.
  for (int n = 0; n < 16; ++n)
    for (int c = 0; c < 3; ++c) Video.ColourRegisters[n][c] = values[n * 3 + c] & 63;
  MarkVideoChanged();
}

void WriteTextCell(int column, int row, uint8_t character, uint8_t attribute) {
  TextChar(column, row) = character;
  TextAttr(column, row) = attribute;
  MarkVideoChanged();
}

void SetTextCursor(int column, int row) {
  // Clamped before the narrowing to a byte, where -1 would turn into 255. Column 80 becomes 79.
  Video.CursorColumn = static_cast<uint8_t>(std::clamp(column, 0, TextColumns - 1));
  Video.CursorRow = static_cast<uint8_t>(std::clamp(row, 0, TextRows - 1));
  MarkVideoChanged();
}

void SetCursorShape(uint8_t start, uint8_t end) {
  // Stored as given: a start of 32 or more is the way to hide the cursor, so clamping to the cell
  // would break that.
  Video.CursorStart = start;
  Video.CursorEnd = end;
  MarkVideoChanged();
}

void SetBlinkMode(bool blink) {
  Video.Blink = blink;
  MarkVideoChanged();
}

void ScrollTextRect(int left, int top, int right, int bottom, int lines, uint8_t attribute) {
  left = std::clamp(left, 0, TextColumns - 1);
  // Held against the left edge already clamped, so a reversed rectangle shrinks to one column and
  // height below is at least 1.
  right = std::clamp(right, left, TextColumns - 1);
  top = std::clamp(top, 0, TextRows - 1);
  bottom = std::clamp(bottom, top, TextRows - 1);
  const int height = bottom - top + 1;
  auto blankRow = [&](int row) {
    for (int c = left; c <= right; ++c) {
      TextChar(c, row) = ' ';
      TextAttr(c, row) = attribute;
    }
  };
  auto copyRow = [&](int from, int to) {
    for (int c = left; c <= right; ++c) {
      TextChar(c, to) = TextChar(c, from);
      TextAttr(c, to) = TextAttr(c, from);
    }
  };
  if (lines > 0) {
    // Scrolling by more than the height just blanks the whole rectangle.
    const int n = std::min(lines, height);
    // Only full-width rows leaving the top of the screen are echoed, and this must happen before
    // the copying overwrites them.
    if (left == 0 && right == TextColumns - 1 && top == 0) {
      for (int r = 0; r < n; ++r) EchoRowScrolledOff(&Video.Text[r * TextColumns * 2]);
    }
    // Goes downwards so that each row is read before it is overwritten. For rows 0 to 24 and one
    // line, 1 to 24 move to 0 to 23 and row 24 is blanked.
    for (int r = top; r + n <= bottom; ++r) copyRow(r + n, r);
    for (int r = bottom - n + 1; r <= bottom; ++r) blankRow(r);
  } else if (lines < 0) {
    const int n = std::min(-lines, height);
    // Goes upwards for the same reason, as the rows now move down.
    for (int r = bottom; r - n >= top; --r) copyRow(r - n, r);
    for (int r = top; r < top + n; ++r) blankRow(r);
  }
  MarkVideoChanged();
}
