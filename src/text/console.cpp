#include "text/console.h"

#include "pc/host.h"
#include "pc/video/video.h"

namespace {

constexpr uint8_t BellChar = 7;
constexpr uint8_t Backspace = 8;
constexpr uint8_t LineFeed = 10;
constexpr uint8_t CarriageReturn = 13;

struct ConsoleState {
  uint8_t Foreground = 7;
  uint8_t Background = 0;
  // Screen cells counted from 0, edges inclusive.
  int Left = 0;
  int Top = 0;
  int Right = TextColumns - 1;
  int Bottom = TextRows - 1;
};

ConsoleState Console;

uint8_t Attribute() {
  return static_cast<uint8_t>((Console.Background << 4) | Console.Foreground);
}

void ScrollUp() {
  ScrollTextRect(Console.Left, Console.Top, Console.Right, Console.Bottom, 1, Attribute());
}

}  // namespace

void ConsoleTextColour(uint8_t foreground) {
  Console.Foreground = foreground & 15;
}

void ConsoleTextBackground(uint8_t background) {
  Console.Background = background & 15;
}

void ConsoleClearScreen() {
  const uint8_t attribute = Attribute();
  for (int row = Console.Top; row <= Console.Bottom; ++row)
    for (int column = Console.Left; column <= Console.Right; ++column)
      WriteTextCell(column, row, ' ', attribute);
  SetTextCursor(Console.Left, Console.Top);
}

void ConsoleGoTo(int column, int row) {
  const int x = Console.Left + column - 1;
  const int y = Console.Top + row - 1;
  // A position outside the window leaves the cursor where it is, as on the PC.
  if (x < Console.Left || x > Console.Right || y < Console.Top || y > Console.Bottom) return;
  SetTextCursor(x, y);
}

namespace {

// controls: bell, backspace, line feed and carriage return act as on the DOS console; otherwise
// every byte is shown as its glyph.
void Write(std::string_view text, bool controls) {
  if (text.empty()) return;
  int x = Video.CursorColumn;
  int y = Video.CursorRow;
  const uint8_t attribute = Attribute();
  for (const char byte : text) {
    const auto c = static_cast<uint8_t>(byte);
    switch (controls ? c : 0xFF) {
      case BellChar:
        Bell();
        break;
      case Backspace:
        if (x > Console.Left) --x;
        break;
      case LineFeed:
        ++y;
        break;
      case CarriageReturn:
        x = Console.Left;
        break;
      default:
        WriteTextCell(x, y, c, attribute);
        ++x;
        break;
    }
    // Filling the last column moves on to the next row at once, so a text that ends exactly
    // at the window's right edge leaves no empty row behind it; on the bottom row this scrolls.
    if (x > Console.Right) {
      x = Console.Left;
      ++y;
    }
    if (y > Console.Bottom) {
      y = Console.Bottom;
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
  Console.Left = x1 - 1;
  Console.Top = y1 - 1;
  Console.Right = x2 - 1;
  Console.Bottom = y2 - 1;
  SetTextCursor(Console.Left, Console.Top);
}

// Both act on the window's rows from the cursor row down; with the cursor on a row outside the
// window there is nothing of the window to move.
void ConsoleInsertLine() {
  const int row = Video.CursorRow;
  if (row < Console.Top || row > Console.Bottom) return;
  ScrollTextRect(Console.Left, row, Console.Right, Console.Bottom, -1, Attribute());
}

void ConsoleDeleteLine() {
  const int row = Video.CursorRow;
  if (row < Console.Top || row > Console.Bottom) return;
  ScrollTextRect(Console.Left, row, Console.Right, Console.Bottom, 1, Attribute());
}

int ConsoleColumn() {
  return Video.CursorColumn - Console.Left + 1;
}

int ConsoleRow() {
  return Video.CursorRow - Console.Top + 1;
}

void ResetConsole() {
  Console = ConsoleState{};
}

void SetColours(uint8_t foreground, uint8_t background) {
  ConsoleTextColour(foreground);
  ConsoleTextBackground(background);
}
