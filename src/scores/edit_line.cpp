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
    const int second = GetTimeOfDay().Second;
    while (!KeyWaiting() && GetTimeOfDay().Second == second) {
    }
  } while (!KeyWaiting());
  return insertMode;
}

void DeleteAt(std::string& text, int c) {
  if (c >= 1 && c <= static_cast<int>(text.size())) text.erase(static_cast<size_t>(c - 1), 1);
}

// The cursor's index c and the index o of the first character shown, both counted from 1.
struct EditPlace {
  int C = 1;
  int O = 1;
};

// The cursor within the field, the shown part following the cursor, the text within capacity.
void KeepInView(EditPlace& at, std::string& text, int maxIndex, int width) {
  at.C = std::clamp(at.C, 1, maxIndex);
  if (at.C < at.O) --at.O;
  if (at.C - at.O >= width) ++at.O;
  if (at.O < 1) at.O = 1;
  if (maxIndex - width < at.O) at.O = maxIndex - width;
  if (static_cast<int>(text.size()) > maxIndex - 1) text.resize(static_cast<size_t>(maxIndex - 1));
}

void ShowField(int column, int row, const std::string& text, int o, int width) {
  HideCursor();
  ConsoleGoTo(column, row);
  const size_t first = static_cast<size_t>(std::max(o, 1) - 1);
  // DELIBERATE(names-as-glyphs): a typed bell or line feed must not ring at every key or leave
  // the field.
  if (first < text.size()) ConsoleWriteGlyphs(std::string_view(text).substr(first, width));
  ConsoleWrite(std::string(std::max(width - static_cast<int>(text.size()), 1), ' '));
}

// The cursor block and Del, read as the second half of an extended key.
void EditWithScan(uint8_t scan, EditPlace& at, std::string& text, int width) {
  switch (scan) {
    case ScanLeft:
      --at.C;
      break;
    case ScanRight:
      // DELIBERATE(cursor-past-end): may pass the end of a short text; a character typed
      // there is appended.
      ++at.C;
      break;
    case ScanHome:
      at.C = 1;
      at.O = 1;
      break;
    case ScanEnd:
      at.C = static_cast<int>(text.size()) + 1;
      at.O = at.C - width;
      break;
    case ScanDel:
      DeleteAt(text, at.C);
      break;
    default:
      break;
  }
}

// Takes one key into the text; true for the keys that end the editing.
bool EditWithKey(uint8_t k, bool insertMode, EditPlace& at, std::string& text, int width) {
  switch (k) {
    case KeyEnter:
    case KeyEsc:
      return true;
    case KeyBackspace:
      if (at.C > 1) DeleteAt(text, --at.C);
      return false;
    case ExtendedKey:
      EditWithScan(ReadKey(), at, text, width);
      return false;
    default:
      if (!insertMode) DeleteAt(text, at.C);
      text.insert(std::min(static_cast<size_t>(at.C - 1), text.size()), 1, static_cast<char>(k));
      ++at.C;
      return false;
  }
}

void DropTrailingBlanks(std::string& text) {
  const size_t kept = text.find_last_not_of(' ');
  text.resize(kept == std::string::npos ? 0 : kept + 1);
}

}  // namespace

void EditLine(int column, int row, std::string& text, int maxIndex, int width) {
  EditPlace at;
  at.C = static_cast<int>(text.size()) + 1;
  at.O = at.C - width;
  bool finished = false;
  while (!finished) {
    KeepInView(at, text, maxIndex, width);
    ShowField(column, row, text, at.O, width);
    const bool insertMode = WaitForKeyInMode(column + at.C - at.O, row);
    finished = EditWithKey(ReadChar(), insertMode, at, text, width);
  }
  DropTrailingBlanks(text);
}
