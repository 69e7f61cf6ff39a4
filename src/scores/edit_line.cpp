#include "scores/edit_line.h"

#include <algorithm>

#include "game/key_dispatch.h"
#include "game/players.h"
#include "pc/clock/clock.h"
#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

constexpr uint8_t InsertCursorHeight = 5;
constexpr uint8_t OverwriteCursorHeight = 2;

uint8_t ReadChar() {
  LastChar = ReadKey();
  return LastChar;
}

// Shows the cursor in the shape of the Insert toggle and waits for a key, looking at the toggle
// again every time the clock's second changes. The toggle is looked at once more for every key,
// even one typed ahead, so that each key is taken in the mode the keyboard shows at that moment.
bool WaitForKeyInMode(int column, int row) {
  bool insertMode = false;
  do {
    HideCursor();
    insertMode = InsertToggle();
    SetCursorHeight(insertMode ? InsertCursorHeight : OverwriteCursorHeight);
    ConsoleGoTo(column, row);
    const int second = GetTimeOfDay().second;
    while (!KeyWaiting() && GetTimeOfDay().second == second) {
    }
  } while (!KeyWaiting());
  return insertMode;
}

void DeleteAt(std::string& text, int c) {
  if (c >= 1 && c <= static_cast<int>(text.size())) text.erase(static_cast<size_t>(c - 1), 1);
}

}  // namespace

void EditLine(int column, int row, std::string& text, int maxIndex, int width) {
  int c = static_cast<int>(text.size()) + 1;
  int o = c - width;
  bool finished = false;
  while (!finished) {
    c = std::clamp(c, 1, maxIndex);
    if (c < o) --o;
    if (c - o >= width) ++o;
    if (o < 1) o = 1;
    if (maxIndex - width < o) o = maxIndex - width;
    if (static_cast<int>(text.size()) > maxIndex - 1)
      text.resize(static_cast<size_t>(maxIndex - 1));

    HideCursor();
    ConsoleGoTo(column, row);
    const size_t first = static_cast<size_t>(std::max(o, 1) - 1);
    // DELIBERATE(names-as-glyphs): a typed bell or line feed must not ring at every key or leave
    // the field.
    if (first < text.size()) ConsoleWriteGlyphs(std::string_view(text).substr(first, width));
    ConsoleWrite(std::string(std::max(width - static_cast<int>(text.size()), 1), ' '));

    const bool insertMode = WaitForKeyInMode(column + c - o, row);
    const uint8_t k = ReadChar();
    switch (k) {
      case KeyEnter:
      case KeyEsc:
        finished = true;
        break;
      case KeyBackspace:
        if (c > 1) DeleteAt(text, --c);
        break;
      case ExtendedKey:
        switch (ReadKey()) {
          case ScanLeft:
            --c;
            break;
          case ScanRight:
            // DELIBERATE(cursor-past-end): may pass the end of a short text; a character typed
            // there is appended.
            ++c;
            break;
          case ScanHome:
            c = 1;
            o = 1;
            break;
          case ScanEnd:
            c = static_cast<int>(text.size()) + 1;
            o = c - width;
            break;
          case ScanDel:
            DeleteAt(text, c);
            break;
          default:
            break;
        }
        break;
      default:
        if (!insertMode) DeleteAt(text, c);
        text.insert(std::min(static_cast<size_t>(c - 1), text.size()), 1, static_cast<char>(k));
        ++c;
        break;
    }
  }
  const size_t kept = text.find_last_not_of(' ');
  text.resize(kept == std::string::npos ? 0 : kept + 1);
}
