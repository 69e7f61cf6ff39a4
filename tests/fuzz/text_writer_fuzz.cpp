// WriteEscaped on arbitrary coded strings, in arbitrary windows: no byte read past a string's
// end, nothing written outside the window while the cursor starts in it, the cursor and the
// window always valid, nothing of the adapter but the cells and the cursor changed.
//
// Input: four bytes for SetWindow, a byte that puts the cursor inside the window (even) or
// anywhere on the screen (odd), its column and row, the two colours, then coded strings as the
// program stores them: a length byte and that many bytes (the last one takes what is left).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"

namespace {

// Everything of the adapter that writing text must leave alone.
struct Untouched {
  uint8_t mode;
  uint8_t displayedPage;
  std::array<uint8_t, 17> paletteRegisters;
  std::array<std::array<uint8_t, 3>, 64> colourRegisters;
  bool vgaPresent;
  uint8_t cursorStart;
  uint8_t cursorEnd;
  bool blink;

  static Untouched Now() {
    return {Video.mode,       Video.displayedPage, Video.paletteRegisters, Video.colourRegisters,
            Video.vgaPresent, Video.cursorStart,   Video.cursorEnd,        Video.blink};
  }
  bool operator==(const Untouched&) const = default;
};

bool Inside(const TextWindowRect& w, int column, int row) {
  return column >= w.left && column <= w.right && row >= w.top && row <= w.bottom;
}

std::string Describe(const TextWindowRect& w) {
  return "window " + std::to_string(w.left) + "," + std::to_string(w.top) + " to " +
         std::to_string(w.right) + "," + std::to_string(w.bottom) + ", cursor " +
         std::to_string(Video.cursorColumn) + "," + std::to_string(Video.cursorRow);
}

// A screen where every cell differs from its neighbours, so that any cell written shows.
void FillDistinctCells() {
  for (int i = 0; i < TextColumns * TextRows; ++i)
    WriteTextCell(i % TextColumns, i / TextColumns, static_cast<uint8_t>(i * 7 + 1),
                  static_cast<uint8_t>(i * 13 + 5));
}

TextWindowRect SetFuzzedWindow(FuzzBytes& in) {
  const uint8_t x1 = in.Next(), y1 = in.Next(), x2 = in.Next(), y2 = in.Next();
  SetWindow(x1, y1, x2, y2);
  const TextWindowRect window = TextWriter.window;
  FUZZ_CHECK(window.left <= window.right && window.right < TextColumns &&
                 window.top <= window.bottom && window.bottom < TextRows,
             "SetWindow made the " + Describe(window));
  return window;
}

// The cursor inside the window or anywhere, and the colours; true when the cursor is inside.
bool PlaceCursorAndColours(FuzzBytes& in, const TextWindowRect& window) {
  const bool anywhere = (in.Next() & 1) != 0;
  const uint8_t column = in.Next(), row = in.Next();
  if (anywhere) {
    SetTextCursor(column % TextColumns, row % TextRows);
  } else {
    GotoCell(column % (window.right - window.left + 1), row % (window.bottom - window.top + 1));
  }
  const uint8_t foreground = in.Next(), background = in.Next();
  SetTextColours(foreground, background);
  const bool startedInside = Inside(window, Video.cursorColumn, Video.cursorRow);
  FUZZ_CHECK(anywhere || startedInside, "GotoCell left the window: " + Describe(window));
  return startedInside;
}

// What writing the strings must keep, taken before the first of them.
struct Kept {
  TextWindowRect window;
  bool startedInside;
  Untouched adapter;
  KeyRecord lastKey;
  TextCells before;
  CellRuns outside;
};

void CheckKept(const Kept& k) {
  const TextWindowRect& window = k.window;
  FUZZ_CHECK(TextWriter.window.left == window.left && TextWriter.window.top == window.top &&
                 TextWriter.window.right == window.right &&
                 TextWriter.window.bottom == window.bottom,
             "the window moved: " + Describe(TextWriter.window));
  FUZZ_CHECK(Video.cursorColumn < TextColumns && Video.cursorRow < TextRows,
             "the cursor left the screen: " + Describe(window));
  if (k.startedInside) {
    FUZZ_CHECK(Inside(window, Video.cursorColumn, Video.cursorRow),
               "the cursor left the window: " + Describe(window));
    const int changed = FirstChangedCell(Video.text, k.before, k.outside);
    FUZZ_CHECK(changed < 0,
               CellName(changed) + " outside the " + Describe(window) + " was written");
  }
  FUZZ_CHECK(Untouched::Now() == k.adapter, "writing text changed the adapter's registers");
  FUZZ_CHECK(TextWriter.lastKey.keyWord == k.lastKey.keyWord &&
                 TextWriter.lastKey.character == k.lastKey.character &&
                 TextWriter.lastKey.kind == k.lastKey.kind,
             "writing text changed the last key");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MuteConsoleEcho();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  FuzzKeyboardScope keyboard;
  FreshTextScreen();
  FillDistinctCells();
  const TextWindowRect window = SetFuzzedWindow(in);
  const bool startedInside = PlaceCursorAndColours(in, window);
  const Kept kept{
      window,
      startedInside,
      Untouched::Now(),
      TextWriter.lastKey,
      Video.text,
      RunsOutside([&window](int column, int row) { return Inside(window, column, row); })};
  bool first = true;
  while (first || !in.Rest().empty()) {
    first = false;
    const std::string_view coded = in.Take(in.Next());
    // The string alone in a block of its own size: a read past its end is caught.
    const std::unique_ptr<char[]> copy(new char[coded.size()]);
    std::copy(coded.begin(), coded.end(), copy.get());
    WriteEscaped(std::string_view(copy.get(), coded.size()));
    CheckKept(kept);
  }
  return 0;
}
