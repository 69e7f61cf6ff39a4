// EditLine on arbitrary key sequences and starting texts, in fields of any width and capacity
// that fit their row. Every Enter or Esc ends an edit and the keys after it edit the same text
// again. Whenever a key is taken: no cell outside the field differs from before, the cursor is
// in the field; after every edit the text is at most its capacity, without trailing blanks.
//
// Input: width, highest cursor index, column, row, a byte of flags (bit 0: the Insert toggle is
// on; bit 1: the name entry's own field, column 39, index 21, width 20), the starting text as a
// length byte and its bytes, then the keys.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "scores/edit_line.h"
#include "text/console.h"

namespace {

constexpr uint8_t EnterKey = 13;
constexpr uint8_t Black = 0;
constexpr uint8_t LightGrey = 7;

// The field in screen cells counted from 0: its characters and the one blank after them, which
// is also where the cursor stands after a full text.
struct Field {
  int Left;
  int Right;
  int Row;
  bool Holds(int column, int r) const { return r == Row && column >= Left && column <= Right; }
  std::string Name() const {
    return "the field " + std::to_string(Left) + " to " + std::to_string(Right) + " of row " +
           std::to_string(Row);
  }
};

Field TheField;
TextCells Before;

void CheckScreen(const char* when) {
  const int fieldStart = TheField.Row * TextColumns + TheField.Left;
  const int fieldEnd = TheField.Row * TextColumns + TheField.Right + 1;
  int changed = FirstChangedCell(Video.Text, Before, 0, fieldStart);
  if (changed < 0) changed = FirstChangedCell(Video.Text, Before, fieldEnd, TextColumns * TextRows);
  FUZZ_CHECK(changed < 0, CellName(changed) + " outside " + TheField.Name() + " changed " + when);
}

void CheckWhileEditing() {
  FUZZ_CHECK(TheField.Holds(Video.CursorColumn, Video.CursorRow),
             "the cursor is at screen cell " + std::to_string(Video.CursorColumn) + "," +
                 std::to_string(Video.CursorRow) + ", outside " + TheField.Name());
  CheckScreen("while editing");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MuteConsoleEcho();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  int width = 1 + in.Next() % 40;
  int maxIndex = 1 + in.Next() % 64;
  // Columns and rows count from 1; the field and its blank fit the row.
  int column = 1 + in.Next() % (TextColumns - width);
  int row = 1 + in.Next() % TextRows;
  const uint8_t flags = in.Next();
  if ((flags & 2) != 0) {
    width = 20;
    maxIndex = 21;
    column = 39;
  }
  // The bottom-right cell cannot be written without scrolling the screen; no field reaches it.
  if (row == TextRows && column + width == TextColumns) --row;
  std::string text(in.Take(in.Next()));

  FuzzKeyboardScope keyboard;
  FuzzKeyboard& host = keyboard.Host;
  host.Insert = (flags & 1) != 0;
  host.beforeEachKey = CheckWhileEditing;
  host.QueueKeys(in.Rest(), (flags & 4) != 0 ? EnterKey : KeyEsc);

  FreshTextScreen();
  // A screen where every cell differs from its neighbours, so that any cell written shows.
  for (int i = 0; i < TextColumns * TextRows; ++i)
    WriteTextCell(i % TextColumns, i / TextColumns, static_cast<uint8_t>(i * 7 + 1),
                  static_cast<uint8_t>(i * 13 + 5));
  Before = Video.Text;
  TheField = {column - 1, column - 1 + width, row - 1};
  SetColours(Black, LightGrey);

  while (!host.Keys.empty()) {
    EditLine(column, row, text, maxIndex, width);
    FUZZ_CHECK(static_cast<int>(text.size()) <= maxIndex - 1,
               "the text holds " + std::to_string(text.size()) + " characters, more than " +
                   std::to_string(maxIndex - 1));
    FUZZ_CHECK(text.empty() || text.back() != ' ', "the text ends in a blank");
    CheckScreen("by the edit");
  }
  return 0;
}
