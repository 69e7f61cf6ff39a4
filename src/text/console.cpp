#include "text/console.h"

#include "pc/host.h"
#include "pc/video/video.h"

namespace {

constexpr uint8_t BellChar = 7;
constexpr uint8_t Backspace = 8;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t CarriageReturn = 13;

struct ConsoleState {
  uint8_t foreground = 7;
  uint8_t background = 0;
  // Screen cells counted from 0, edges inclusive.
  int left = 0;
  int top = 0;
  int right = TextColumns - 1;
  int bottom = TextRows - 1;
};

ConsoleState Console;

uint8_t Attribute() {
  return static_cast<uint8_t>((Console.background << 4) | Console.foreground);
}

void ScrollUp() {
  ScrollTextRect(Console.left, Console.top, Console.right, Console.bottom, 1, Attribute());
}

}  // namespace

void ConsoleTextColour(uint8_t foreground) {
  Console.foreground = foreground & 15;
}

void ConsoleTextBackground(uint8_t background) {
  Console.background = background & 15;
}

void ConsoleClearScreen() {
  const uint8_t attribute = Attribute();
  for (int row = Console.top; row <= Console.bottom; ++row)
    for (int column = Console.left; column <= Console.right; ++column)
      WriteTextCell(column, row, ' ', attribute);
  SetTextCursor(Console.left, Console.top);
}

void ConsoleGoTo(int column, int row) {
  const int x = Console.left + column - 1;
  const int y = Console.top + row - 1;
  // A position outside the window leaves the cursor where it is, as on the PC.
  if (x < Console.left || x > Console.right || y < Console.top || y > Console.bottom) return;
  SetTextCursor(x, y);
}

namespace {

// controls: bell, backspace, line feed and carriage return act as on the DOS console; otherwise
// every byte is shown as its glyph.
void Write(std::string_view text, bool controls) {
  if (text.empty()) return;
  int x = Video.cursorColumn;
  int y = Video.cursorRow;
  const uint8_t attribute = Attribute();
  for (const char byte : text) {
    const auto c = static_cast<uint8_t>(byte);
    switch (controls ? c : 0xFF) {
      case BellChar:
        Bell();
        break;
      case Backspace:
        if (x > Console.left) --x;
        break;
      case LineFeed:
        ++y;
        break;
      case CarriageReturn:
        x = Console.left;
        break;
      default:
        WriteTextCell(x, y, c, attribute);
        ++x;
        break;
    }
    // Filling the last column moves on to the next row at once, so a text that ends exactly
    // at the window's right edge leaves no empty row behind it; on the bottom row this scrolls.
    if (x > Console.right) {
      x = Console.left;
      ++y;
    }
    if (y > Console.bottom) {
      y = Console.bottom;
      ScrollUp();
    }
  }
  SetTextCursor(x, y);
}

}  // namespace

void ConsoleWrite(std::string_view text) {
  Write(text, true);
}

void ConsoleWriteGlyphs(std::string_view text) {
  Write(text, false);
}

void ConsoleWriteLineEnd() {
  ConsoleWrite("\r\n");
}

void ConsoleWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > TextColumns || y2 > TextRows || x1 > x2 || y1 > y2) return;
  Console.left = x1 - 1;
  Console.top = y1 - 1;
  Console.right = x2 - 1;
  Console.bottom = y2 - 1;
  SetTextCursor(Console.left, Console.top);
}

// Both act on the window's rows from the cursor row down; with the cursor on a row outside the
// window there is nothing of the window to move.
void ConsoleInsertLine() {
  const int row = Video.cursorRow;
  if (row < Console.top || row > Console.bottom) return;
  ScrollTextRect(Console.left, row, Console.right, Console.bottom, -1, Attribute());
}

void ConsoleDeleteLine() {
  const int row = Video.cursorRow;
  if (row < Console.top || row > Console.bottom) return;
  ScrollTextRect(Console.left, row, Console.right, Console.bottom, 1, Attribute());
}

int ConsoleColumn() {
  return Video.cursorColumn - Console.left + 1;
}

int ConsoleRow() {
  return Video.cursorRow - Console.top + 1;
}

void ResetConsole() {
  Console = ConsoleState{};
}

void SetColours(uint8_t foreground, uint8_t background) {
  ConsoleTextColour(foreground);
  ConsoleTextBackground(background);
}
