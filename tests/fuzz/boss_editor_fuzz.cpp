// The boss screen's editor on arbitrary key sequences. Every Esc ends a showing of the boss screen
// and the keys after it edit the next showing, as in a game where the boss screen comes back.
// Whenever a key is taken and after every showing: no cell outside the edit window differs from
// the stored image, except the status numbers, which show the cursor's row and column; the
// cursor is inside the window.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/key_dispatch.h"
#include "game/players.h"
#include "screens/boss_editor.h"
#include "screens/boss_screen.h"
#include "screens/boss_screen_image.h"

namespace {

using Cells = TextCells;
static_assert(BossTextBytes == sizeof(Cells));

constexpr int StatusRow = 2;  // screen cells counted from 0
constexpr int LineNumberColumn = 12;
constexpr int ColumnNumberColumn = 22;
constexpr int StatusCells = 3;  // two digits at most and the blank after them

// The edit window in screen cells counted from 0, edges inclusive.
constexpr int WindowLeft = BossEditLeft - 1;
constexpr int WindowTop = BossEditTop - 1;
constexpr int WindowRight = WindowLeft + BossEditColumns - 1;
constexpr int WindowBottom = WindowTop + BossEditRows - 1;

bool InWindow(int column, int row) {
  return column >= WindowLeft && column <= WindowRight && row >= WindowTop && row <= WindowBottom;
}

bool InStatus(int column, int row) {
  return row == StatusRow &&
         ((column >= LineNumberColumn && column < LineNumberColumn + StatusCells) ||
          (column >= ColumnNumberColumn && column < ColumnNumberColumn + StatusCells));
}

// A status number: its digits, a blank, and only blanks or digits left over from a longer number.
void CheckStatusNumber(const Cells& cells, int column, int expected, const char* what) {
  std::string shown;
  for (int c = column; c < column + StatusCells; ++c) {
    const size_t cell = static_cast<size_t>(StatusRow * TextColumns + c) * 2;
    shown += static_cast<char>(cells[cell]);
    FUZZ_CHECK(cells[cell + 1] == 7, std::string("the status ") + what + " is not light grey");
  }
  const std::string digits = std::to_string(expected);
  FUZZ_CHECK(shown.compare(0, digits.size() + 1, digits + " ") == 0,
             std::string("the status shows ") + what + " \"" + shown + "\" for " + digits);
  for (size_t i = digits.size() + 1; i < shown.size(); ++i)
    FUZZ_CHECK(shown[i] == ' ' || (shown[i] >= '0' && shown[i] <= '9'),
               std::string("the status ") + what + " ends in \"" + shown + "\"");
}

const CellRuns Kept =
    RunsOutside([](int column, int row) { return InWindow(column, row) || InStatus(column, row); });

void CheckOutsideWindow(const Cells& cells, int row, int column, const char* when) {
  const int changed = FirstChangedCell(cells, BossScreen, Kept);
  FUZZ_CHECK(changed < 0, CellName(changed) + " outside the edit window changed " + when);
  CheckStatusNumber(cells, LineNumberColumn, row, "row");
  CheckStatusNumber(cells, ColumnNumberColumn, column, "column");
}

// While a key is awaited: the cursor in the window, the status showing where it is.
void CheckWhileEditing() {
  const int column = Video.CursorColumn;
  const int row = Video.CursorRow;
  FUZZ_CHECK(InWindow(column, row), "the cursor is at screen cell " + std::to_string(column) + "," +
                                        std::to_string(row) + ", outside the edit window");
  FUZZ_CHECK(ConsoleColumn() == column - WindowLeft + 1 && ConsoleRow() == row - WindowTop + 1,
             "the console's window is not the edit window");
  CheckOutsideWindow(Video.Text, ConsoleRow(), ConsoleColumn(), "while editing");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MuteConsoleEcho();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzKeyboardScope keyboard;
  FuzzKeyboard& host = keyboard.Host;
  host.ShiftsHeld = true;
  host.beforeEachKey = CheckWhileEditing;
  host.QueueKeys(std::string_view(reinterpret_cast<const char*>(data), size), KeyEsc);

  // As a new game leaves it, during play.
  FreshTextScreen();
  SetVideoMode(GraphicsMode);
  BossCursorColumn = 1;
  BossCursorRow = 1;
  BossText = BossScreen;

  while (!host.Keys.empty()) {
    RunBossScreen();
    FUZZ_CHECK(BossCursorColumn >= 1 && BossCursorColumn <= BossEditColumns && BossCursorRow >= 1 &&
                   BossCursorRow <= BossEditRows,
               "the stored cursor " + std::to_string(BossCursorColumn) + "," +
                   std::to_string(BossCursorRow) + " is outside the edit window");
    CheckOutsideWindow(BossText, BossCursorRow, BossCursorColumn, "in the stored text");
    FUZZ_CHECK(IsGraphicsMode(), "the game's graphics mode did not come back");
    FUZZ_CHECK(CurrentKey.empty(), "an editor key was left for the game");
  }
  FUZZ_CHECK(host.Bells == 0, "editing rang the bell");
  return 0;
}
