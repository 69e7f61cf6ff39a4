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
  uint8_t Mode;
  uint8_t DisplayedPage;
  std::array<uint8_t, 17> PaletteRegisters;
  std::array<std::array<uint8_t, 3>, 64> ColourRegisters;
  bool VgaPresent;
  uint8_t CursorStart;
  uint8_t CursorEnd;
  bool Blink;

  static Untouched Now() {
    return {Video.Mode,       Video.DisplayedPage, Video.PaletteRegisters, Video.ColourRegisters,
            Video.VgaPresent, Video.CursorStart,   Video.CursorEnd,        Video.Blink};
  }
  bool operator==(const Untouched&) const = default;
};

bool Inside(const TextWindowRect& w, int column, int row) {
  return column >= w.Left && column <= w.Right && row >= w.Top && row <= w.Bottom;
}

std::string Describe(const TextWindowRect& w) {
  return "window " + std::to_string(w.Left) + "," + std::to_string(w.Top) + " to " +
         std::to_string(w.Right) + "," + std::to_string(w.Bottom) + ", cursor " +
         std::to_string(Video.CursorColumn) + "," + std::to_string(Video.CursorRow);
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
  const TextWindowRect window = TextWriter.Window;
  FUZZ_CHECK(window.Left <= window.Right && window.Right < TextColumns &&
                 window.Top <= window.Bottom && window.Bottom < TextRows,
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
    GotoCell(column % (window.Right - window.Left + 1), row % (window.Bottom - window.Top + 1));
  }
  const uint8_t foreground = in.Next(), background = in.Next();
  SetTextColours(foreground, background);
  const bool startedInside = Inside(window, Video.CursorColumn, Video.CursorRow);
  FUZZ_CHECK(anywhere || startedInside, "GotoCell left the window: " + Describe(window));
  return startedInside;
}

// What writing the strings must keep, taken before the first of them.
struct Kept {
  TextWindowRect Window;
  bool StartedInside;
  Untouched Adapter;
  KeyRecord LastKey;
  TextCells Before;
  CellRuns Outside;
};

void CheckKept(const Kept& k) {
  const TextWindowRect& window = k.Window;
  FUZZ_CHECK(TextWriter.Window.Left == window.Left && TextWriter.Window.Top == window.Top &&
                 TextWriter.Window.Right == window.Right &&
                 TextWriter.Window.Bottom == window.Bottom,
             "the window moved: " + Describe(TextWriter.Window));
  FUZZ_CHECK(Video.CursorColumn < TextColumns && Video.CursorRow < TextRows,
             "the cursor left the screen: " + Describe(window));
  if (k.StartedInside) {
    FUZZ_CHECK(Inside(window, Video.CursorColumn, Video.CursorRow),
               "the cursor left the window: " + Describe(window));
    const int changed = FirstChangedCell(Video.Text, k.Before, k.Outside);
    FUZZ_CHECK(changed < 0,
               CellName(changed) + " outside the " + Describe(window) + " was written");
  }
  FUZZ_CHECK(Untouched::Now() == k.Adapter, "writing text changed the adapter's registers");
  FUZZ_CHECK(TextWriter.LastKey.KeyWord == k.LastKey.KeyWord &&
                 TextWriter.LastKey.Character == k.LastKey.Character &&
                 TextWriter.LastKey.Kind == k.LastKey.Kind,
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
      TextWriter.LastKey,
      Video.Text,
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
