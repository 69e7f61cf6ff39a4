// A one-line text editor at a fixed place of the text screen.
#pragma once

#include <string>

// Lets the user edit text in place until Enter or Esc, both of which keep what was typed.
// column and row count from 1 within the console window; maxIndex is the highest cursor index
// (capacity + 1) and width the number of characters shown. Insert or overwrite follows the
// keyboard's Insert toggle, and the cursor shape with it. Trailing blanks are removed at the end.
void EditLine(int column, int row, std::string& text, int maxIndex, int width);
