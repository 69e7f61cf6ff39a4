#include "text/text_writer.h"

#include <algorithm>

#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/video.h"

TextWriterState TextWriter;

namespace {

constexpr uint8_t BellChar = 7;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t Backslash = 92;
constexpr uint8_t MonochromeTextMode = 7;

uint8_t CurrentAttribute() {
  return static_cast<uint8_t>((TextWriter.Background << 4) | (TextWriter.Foreground & 15));
}

int WindowWidth() {
  return TextWriter.Window.Right - TextWriter.Window.Left + 1;
}
int WindowHeight() {
  return TextWriter.Window.Bottom - TextWriter.Window.Top + 1;
}

// Window-relative cursor as signed numbers: the console may have left the cursor outside the
// writer's window, and GotoCell limits whatever the escapes compute from it.
int RelativeColumn() {
  return Video.CursorColumn - TextWriter.Window.Left;
}
int RelativeRow() {
  return Video.CursorRow - TextWriter.Window.Top;
}

void MoveInReadingOrder(int delta) {
  const int w = WindowWidth();
  const int last = w * WindowHeight() - 1;
  const int n = std::clamp(RelativeRow() * w + RelativeColumn() + delta, 0, last);
  GotoCell(n % w, n / w);
}

}  // namespace

void InitTextWriter() {
  TextWriter = TextWriterState{};
  SetBlinkMode(false);
}

void WriteCell(uint8_t character) {
  const TextWindowRect& win = TextWriter.Window;
  int x = Video.CursorColumn;
  int y = Video.CursorRow;
  if (character == BellChar) {
    Bell();
    return;
  }
  if (character == LineFeed) {
    ++y;
  } else if (character == CarriageReturn) {
    x = win.Left;
  } else {
    WriteTextCell(x, y, character, CurrentAttribute());
    ++x;
  }
  if (x > win.Right) {
    x = win.Left;
    ++y;
  }
  if (y > win.Bottom) {
    y = win.Bottom;
    ScrollWindowUp();
  }
  SetTextCursor(x, y);
}

void GotoCell(int column, int row) {
  const TextWindowRect& win = TextWriter.Window;
  SetTextCursor(
      std::clamp(win.Left + column, static_cast<int>(win.Left), static_cast<int>(win.Right)),
      std::clamp(win.Top + row, static_cast<int>(win.Top), static_cast<int>(win.Bottom)));
}

uint8_t CursorColumn() {
  return static_cast<uint8_t>(RelativeColumn());
}
uint8_t CursorRow() {
  return static_cast<uint8_t>(RelativeRow());
}

// A coded string should carry its escapes whole. One that ends inside an escape (a lone
// backslash at the end, or a command without all its parameter bytes) stops there: the
// unfinished escape writes and changes nothing, and no byte past the string's end is read.
void WriteEscaped(std::string_view coded) {
  const size_t size = coded.size();
  size_t i = 0;
  auto byteAt = [&coded](size_t at) { return static_cast<uint8_t>(coded[at]); };
  while (i < size) {
    const uint8_t c = byteAt(i);
    if (c != Backslash) {
      WriteCell(c);
      ++i;
      continue;
    }
    if (i + 1 >= size) return;
    const uint8_t command = byteAt(i + 1);
    if (command == Backslash) {
      WriteCell(Backslash);
      i += 2;
      continue;
    }
    const bool oneParameter = command == 'v' || command == 'h' || command == 'o' ||
                              command == 'u' || command == 'l' || command == 'r';
    if (oneParameter) {
      if (i + 2 >= size) return;
      const uint8_t p = byteAt(i + 2);
      switch (command) {
        case 'v':
          TextWriter.Foreground = p;
          break;
        case 'h':
          TextWriter.Background = p;
          break;
        case 'o':
          GotoCell(RelativeColumn(), RelativeRow() - p);
          break;
        case 'u':
          GotoCell(RelativeColumn(), RelativeRow() + p);
          break;
        case 'l':
          MoveInReadingOrder(-p);
          break;
        default:  // 'r'
          MoveInReadingOrder(p);
          break;
      }
      i += 3;
      continue;
    }
    if (command == 'w') {
      if (i + 3 >= size) return;
      const uint8_t repeated = byteAt(i + 2);
      const int count = byteAt(i + 3);
      for (int k = 0; k < count; ++k) WriteCell(repeated);
      i += 4;
      continue;
    }
    // Any other command byte: only the backslash is dropped, the byte after it is plain text.
    ++i;
  }
}

void SetTextColours(uint8_t foreground, uint8_t background) {
  TextWriter.Foreground = foreground;
  TextWriter.Background = background;
}

void SetBlink(uint8_t flag) {
  SetBlinkMode(flag != 0);
}

void ClearWindow(uint8_t character) {
  const TextWindowRect& win = TextWriter.Window;
  const uint8_t attribute = CurrentAttribute();
  for (int row = win.Top; row <= win.Bottom; ++row)
    for (int column = win.Left; column <= win.Right; ++column)
      WriteTextCell(column, row, character, attribute);
  GotoCell(0, 0);
}

void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  x1 = std::min<uint8_t>(x1, TextColumns - 1);
  x2 = std::min<uint8_t>(x2, TextColumns - 1);
  y1 = std::min<uint8_t>(y1, TextRows - 1);
  y2 = std::min<uint8_t>(y2, TextRows - 1);
  TextWriter.Window.Left = std::min(x1, x2);
  TextWriter.Window.Right = std::max(x1, x2);
  TextWriter.Window.Top = std::min(y1, y2);
  TextWriter.Window.Bottom = std::max(y1, y2);
  GotoCell(0, 0);
}

void ScrollWindowUp() {
  const TextWindowRect& win = TextWriter.Window;
  ScrollTextRect(win.Left, win.Top, win.Right, win.Bottom, 1, CurrentAttribute());
}

void ScrollWindowDown() {
  const TextWindowRect& win = TextWriter.Window;
  ScrollTextRect(win.Left, win.Top, win.Right, win.Bottom, -1, CurrentAttribute());
}

void ReadKeyRecord() {
  KeyRecord& key = TextWriter.LastKey;
  const uint8_t character = ReadKey();
  // Our keyboard delivers an ordinary key as its character alone, without the scan code the
  // PC's keyboard service also gives, so an ordinary key records scan code 0.
  const uint8_t scanCode = character == ExtendedKey ? ReadKey() : 0;
  key.Kind = character == ExtendedKey ? 2 : 1;
  key.Character = character;
  key.ScanCode = scanCode;
  key.KeyWord = static_cast<uint16_t>((scanCode << 8) | character);
}

void HideCursor() {
  SetCursorShape(CursorHiddenStart, 7);
}

void SetCursorHeightForCell(uint8_t lines, int cellHeight) {
  if (lines == 0) {
    HideCursor();
    return;
  }
  int last = cellHeight - 1;
  // On a 14-line cell in a colour text mode the BIOS takes cursor lines as counted on the colour
  // adapter's 8-line cell, so the bottom line there is 7.
  if (last == 13 && Video.Mode != MonochromeTextMode) last = 7;
  // A height beyond the cell gives the whole cell.
  const int first = std::max(last - (lines - 1), 0);
  SetCursorShape(static_cast<uint8_t>(first), static_cast<uint8_t>(last));
}

void SetCursorHeight(uint8_t lines) {
  SetCursorHeightForCell(lines, TextCellHeight);
}
