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
  return static_cast<uint8_t>((TextWriter.background << 4) | (TextWriter.foreground & 15));
}

int WindowWidth() {
  return TextWriter.window.right - TextWriter.window.left + 1;
}
int WindowHeight() {
  return TextWriter.window.bottom - TextWriter.window.top + 1;
}

// Window-relative cursor as signed numbers: the console may have left the cursor outside the
// writer's window, and GotoCell limits whatever the escapes compute from it.
int RelativeColumn() {
  return Video.cursorColumn - TextWriter.window.left;
}
int RelativeRow() {
  return Video.cursorRow - TextWriter.window.top;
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
  const TextWindowRect& win = TextWriter.window;
  int x = Video.cursorColumn;
  int y = Video.cursorRow;
  if (character == BellChar) {
    Bell();
    return;
  }
  if (character == LineFeed) {
    ++y;
  } else if (character == CarriageReturn) {
    x = win.left;
  } else {
    WriteTextCell(x, y, character, CurrentAttribute());
    ++x;
  }
  if (x > win.right) {
    x = win.left;
    ++y;
  }
  if (y > win.bottom) {
    y = win.bottom;
    ScrollWindowUp();
  }
  SetTextCursor(x, y);
}

void GotoCell(int column, int row) {
  const TextWindowRect& win = TextWriter.window;
  SetTextCursor(
      std::clamp(win.left + column, static_cast<int>(win.left), static_cast<int>(win.right)),
      std::clamp(win.top + row, static_cast<int>(win.top), static_cast<int>(win.bottom)));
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
          TextWriter.foreground = p;
          break;
        case 'h':
          TextWriter.background = p;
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
  TextWriter.foreground = foreground;
  TextWriter.background = background;
}

void SetBlink(uint8_t flag) {
  SetBlinkMode(flag != 0);
}

void ClearWindow(uint8_t character) {
  const TextWindowRect& win = TextWriter.window;
  const uint8_t attribute = CurrentAttribute();
  for (int row = win.top; row <= win.bottom; ++row)
    for (int column = win.left; column <= win.right; ++column)
      WriteTextCell(column, row, character, attribute);
  GotoCell(0, 0);
}

void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
  x1 = std::min<uint8_t>(x1, TextColumns - 1);
  x2 = std::min<uint8_t>(x2, TextColumns - 1);
  y1 = std::min<uint8_t>(y1, TextRows - 1);
  y2 = std::min<uint8_t>(y2, TextRows - 1);
  TextWriter.window.left = std::min(x1, x2);
  TextWriter.window.right = std::max(x1, x2);
  TextWriter.window.top = std::min(y1, y2);
  TextWriter.window.bottom = std::max(y1, y2);
  GotoCell(0, 0);
}

void ScrollWindowUp() {
  const TextWindowRect& win = TextWriter.window;
  ScrollTextRect(win.left, win.top, win.right, win.bottom, 1, CurrentAttribute());
}

void ScrollWindowDown() {
  const TextWindowRect& win = TextWriter.window;
  ScrollTextRect(win.left, win.top, win.right, win.bottom, -1, CurrentAttribute());
}

void ReadKeyRecord() {
  KeyRecord& key = TextWriter.lastKey;
  const uint8_t character = ReadKey();
  // Our keyboard delivers an ordinary key as its character alone, without the scan code the
  // PC's keyboard service also gives, so an ordinary key records scan code 0.
  const uint8_t scanCode = character == ExtendedKey ? ReadKey() : 0;
  key.kind = character == ExtendedKey ? 2 : 1;
  key.character = character;
  key.scanCode = scanCode;
  key.keyWord = static_cast<uint16_t>((scanCode << 8) | character);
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
  if (last == 13 && Video.mode != MonochromeTextMode) last = 7;
  // A height beyond the cell gives the whole cell.
  const int first = std::max(last - (lines - 1), 0);
  SetCursorShape(static_cast<uint8_t>(first), static_cast<uint8_t>(last));
}

void SetCursorHeight(uint8_t lines) {
  SetCursorHeightForCell(lines, TextCellHeight);
}
