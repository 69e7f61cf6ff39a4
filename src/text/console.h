// The standard text output of the PC: colours, clear, go to, write with wrap and scroll, a window,
// insert and delete line. Positions count from 1 within the console window. It writes the same
// 80 x 25 cells and the same cursor as the text writer.
#pragma once

#include <cstdint>
#include <string_view>

void ConsoleTextColour(uint8_t foreground);
void ConsoleTextBackground(uint8_t background);
// The text colour, then the background, in one call, as the screens set them.
void SetColours(uint8_t foreground, uint8_t background);
void ConsoleClearScreen();
void ConsoleGoTo(int column, int row);
void ConsoleWrite(std::string_view text);  // code page 437 bytes
// The same, but every byte is shown as its glyph: for text that a player typed or a file held,
// where a bell or line feed must not ring or leave its row.
void ConsoleWriteGlyphs(std::string_view text);
void ConsoleWriteLineEnd();
void ConsoleWindow(int x1, int y1, int x2, int y2);
void ConsoleInsertLine();
void ConsoleDeleteLine();
int ConsoleColumn();
int ConsoleRow();
// Resets colours (7 on 0) and the window (the whole screen); used at start.
void ResetConsole();
