#include "pc/dos/console_echo.h"

#include <cstdio>
#include <string>
#include <vector>

#include "pc/video/cp437.h"
#include "pc/video/video.h"

namespace {

struct EchoState {
  std::function<void(std::string_view)> sink = [](std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
  };
  bool Ansi = false;             // the entry point, which knows the terminal, turns colours on
  bool FirstScreenDone = false;  // the first key wait or graphics switch has happened
  int StartColumn = 0;           // where the text since the last boundary begins
  int StartRow = 0;
  std::vector<std::vector<uint8_t>> ScrolledRows;  // rows of that text that scrolled away
};

EchoState Echo;

// The PC's colour order differs from the terminal's: blue and red, cyan and brown swap.
constexpr int AnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendSgr(std::string& out, uint8_t attribute) {
  if (attribute == 7) {
    out += "\x1b[0m";  // the terminal's own colours stand for light grey on black
    return;
  }
  const int fg = attribute & 15;
  const int bg = (attribute >> 4) & 15;
  out += "\x1b[0;";
  out += std::to_string(fg < 8 ? 30 + AnsiColour[fg] : 90 + AnsiColour[fg - 8]);
  out += ';';
  out += std::to_string(bg < 8 ? 40 + AnsiColour[bg] : 100 + AnsiColour[bg - 8]);
  out += 'm';
}

bool IsBlank(uint8_t character, uint8_t attribute) {
  return (character == ' ' || character == 0 || character == 255) && (attribute & 0x70) == 0;
}

// One row of cells from column first on, without the blank tail, as a line of the terminal.
void AppendRow(std::string& out, const uint8_t* cells, int first) {
  int end = TextColumns;
  while (end > first && IsBlank(cells[(end - 1) * 2], cells[(end - 1) * 2 + 1])) --end;
  int current = 7;
  for (int c = first; c < end; ++c) {
    const uint8_t ch = cells[c * 2];
    const uint8_t attribute = cells[c * 2 + 1];
    if (Echo.Ansi && attribute != current) {
      AppendSgr(out, attribute);
      current = attribute;
    }
    AppendUtf8(out, (ch == 0 || ch == 255) ? U' ' : Cp437ToUnicode(ch));
  }
  if (Echo.Ansi && current != 7) out += "\x1b[0m";
  out += '\n';
}

void PrintSinceBoundary() {
  std::string out;
  int first = Echo.StartColumn;
  for (const auto& row : Echo.ScrolledRows) {
    AppendRow(out, row.data(), first);
    first = 0;
  }
  const int lastRow = Video.CursorColumn > 0 ? Video.CursorRow : Video.CursorRow - 1;
  for (int r = Echo.StartRow; r <= lastRow; ++r) {
    AppendRow(out, &Video.Text[r * TextColumns * 2], first);
    first = 0;
  }
  if (!out.empty()) Echo.sink(out);
}

void Boundary() {
  if (!Echo.FirstScreenDone) {
    PrintSinceBoundary();
    Echo.FirstScreenDone = true;
  }
  Echo.StartColumn = Video.CursorColumn;
  Echo.StartRow = Video.CursorRow;
  Echo.ScrolledRows.clear();
}

}  // namespace

void SetEchoSink(std::function<void(std::string_view)> sink, bool ansiColours) {
  Echo = EchoState{};
  Echo.sink = std::move(sink);
  Echo.Ansi = ansiColours;
}

void EchoKeyWait() {
  Boundary();
}

void EchoModeSwitch() {
  if (IsGraphicsMode()) {
    Boundary();
  } else {
    // A text screen that starts afresh: what was written before it is gone from the screen.
    if (!Echo.FirstScreenDone) PrintSinceBoundary();
    Echo.StartColumn = Video.CursorColumn;
    Echo.StartRow = Video.CursorRow;
    Echo.ScrolledRows.clear();
  }
}

void EchoRowScrolledOff(const uint8_t* rowCells) {
  if (IsGraphicsMode()) return;
  if (Echo.StartRow > 0) {
    --Echo.StartRow;  // the text moves up with the screen
    return;
  }
  Echo.ScrolledRows.emplace_back(rowCells, rowCells + TextColumns * 2);
}

void EchoFlush() {
  if (IsGraphicsMode()) return;
  PrintSinceBoundary();
  Echo.StartColumn = Video.CursorColumn;
  Echo.StartRow = Video.CursorRow;
  Echo.ScrolledRows.clear();
}
