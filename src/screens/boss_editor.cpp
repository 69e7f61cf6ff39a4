#include "screens/boss_editor.h"

#include <string>

#include "game/key_dispatch.h"
#include "game/players.h"
#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/video.h"
#include "screens/boss_screen.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

constexpr uint8_t LightGrey = 7;
constexpr uint8_t Yellow = 14;
constexpr uint8_t Black = 0;

constexpr uint8_t Blank = ' ';
constexpr int LastColumn = BossEditColumns;
constexpr int LastRow = BossEditRows;

// Where the numbers of the status row go, in screen cells counted from 1.
constexpr int StatusRow = 3;
constexpr int LineNumberColumn = 13;
constexpr int ColumnNumberColumn = 23;

// Window cell (x, y), both from 1, is screen cell (x, y + 2) counted from 0.
int ScreenColumn(int x) {
  return BossEditLeft - 2 + x;
}
int ScreenRow(int y) {
  return BossEditTop - 2 + y;
}

uint8_t CharAt(int x, int y) {
  return TextChar(ScreenColumn(x), ScreenRow(y));
}

void MoveCell(int fromX, int fromY, int toX, int toY) {
  WriteTextCell(ScreenColumn(toX), ScreenRow(toY), CharAt(fromX, fromY),
                TextAttr(ScreenColumn(fromX), ScreenRow(fromY)));
}

void BlankCell(int x, int y) {
  WriteTextCell(ScreenColumn(x), ScreenRow(y), Blank, BossEditAttribute);
}

// The column just after the row's text, as far as the window allows.
int RowEnd(int y) {
  for (int x = LastColumn; x >= 1; --x)
    if (CharAt(x, y) != Blank) return x < LastColumn ? x + 1 : LastColumn;
  return 1;
}

void OpenEditWindow() {
  ConsoleWindow(BossEditLeft, BossEditTop, BossEditLeft + BossEditColumns - 1,
                BossEditTop + BossEditRows - 1);
}

void SplitRow(int x, int y) {
  if (y == LastRow) {
    if (x != LastColumn) ConsoleGoTo(1, LastRow);
    return;
  }
  ConsoleGoTo(1, y + 1);
  ConsoleInsertLine();
  for (int from = x; from <= LastColumn; ++from) MoveCell(from, y, from - x + 1, y + 1);
  for (int from = x; from <= LastColumn; ++from) BlankCell(from, y);
}

void DeleteAt(int x, int y) {
  if (x != RowEnd(y) || CharAt(LastColumn, y) != Blank) {
    for (int from = x + 1; from <= LastColumn; ++from) MoveCell(from, y, from - 1, y);
    BlankCell(LastColumn, y);
    return;
  }
  if (y == LastRow) return;
  // Joining takes over the characters of the next row but keeps this row's colours.
  for (int i = 0; i <= LastColumn - x; ++i)
    TextChar(ScreenColumn(x + i), ScreenRow(y)) = CharAt(1 + i, y + 1);
  MarkVideoChanged();
  ConsoleGoTo(1, y + 1);
  ConsoleDeleteLine();
  ConsoleGoTo(x, y);
}

void RubOut(int x, int y) {
  if (x > 1) {
    for (int from = x; from <= LastColumn; ++from) MoveCell(from, y, from - 1, y);
    BlankCell(LastColumn, y);
    ConsoleGoTo(x - 1, y);
  } else if (y > 1) {
    const int end = RowEnd(y - 1);
    ConsoleGoTo(end, y - 1);
    DeleteAt(end, y - 1);
  }
}

void TypeCharacter(uint8_t character, int x, int y) {
  // The bottom-right cell cannot be typed into: writing there would scroll the window.
  if (y == LastRow && x == LastColumn) return;
  for (int from = LastColumn - 1; from >= x; --from) MoveCell(from, y, from + 1, y);
  // Stored as it is, control characters included, so that no key can move the cursor off
  // the window or scroll it.
  WriteTextCell(ScreenColumn(x), ScreenRow(y), character, BossEditAttribute);
  if (x < LastColumn) {
    ConsoleGoTo(x + 1, y);
  } else {
    ConsoleGoTo(1, y + 1);
  }
}

void MoveOrDelete(uint8_t scanCode, int x, int y) {
  switch (scanCode) {
    case ScanUp:
      if (y > 1) ConsoleGoTo(x, y - 1);
      break;
    case ScanDown:
      if (y < LastRow) ConsoleGoTo(x, y + 1);
      break;
    case ScanLeft:
      if (x > 1) ConsoleGoTo(x - 1, y);
      break;
    case ScanRight:
      if (x < LastColumn) ConsoleGoTo(x + 1, y);
      break;
    case ScanHome:
      ConsoleGoTo(1, y);
      break;
    case ScanEnd:
      ConsoleGoTo(RowEnd(y), y);
      break;
    case ScanDel:
      DeleteAt(x, y);
      break;
    default:
      break;
  }
}

void WriteNumber(int column, int value) {
  ConsoleGoTo(column, StatusRow);
  NumberText = std::to_string(value);
  // The blank after the number covers the last digit of a longer one written before.
  ConsoleWrite(NumberText + " ");
}

}  // namespace

void OpenBossEditor() {
  ConsoleTextColour(Yellow);
  OpenEditWindow();
  ConsoleGoTo(BossCursorColumn, BossCursorRow);
}

bool BossEditorKey(uint8_t character, uint8_t scanCode) {
  const int x = ConsoleColumn();
  const int y = ConsoleRow();
  switch (character) {
    case KeyEsc:
      return false;
    case KeyTab:
      break;
    case KeyEnter:
      SplitRow(x, y);
      break;
    case KeyBackspace:
      RubOut(x, y);
      break;
    case ExtendedKey:
      MoveOrDelete(scanCode, x, y);
      break;
    default:
      TypeCharacter(character, x, y);
      break;
  }
  return true;
}

void ShowBossStatus() {
  const int x = ConsoleColumn();
  const int y = ConsoleRow();
  HideCursor();
  ConsoleWindow(1, 1, TextColumns, TextRows);
  SetColours(LightGrey, Black);
  WriteNumber(LineNumberColumn, y);
  WriteNumber(ColumnNumberColumn, x);
  SetColours(Yellow, Black);
  OpenEditWindow();
  ConsoleGoTo(x, y);
  SetCursorHeight(2);
}

void EditBossText() {
  for (;;) {
    const uint8_t character = ReadKey();
    LastChar = character;
    CurrentKey = KeyCode(1, static_cast<char>(character));
    uint8_t scanCode = 0;
    if (character == ExtendedKey) {
      scanCode = ReadKey();
      CurrentKey += static_cast<char>(scanCode);
    }
    const bool editing = BossEditorKey(character, scanCode);
    ShowBossStatus();
    if (!editing) return;
  }
}
