// The text writer: coded strings with colour, cursor and repetition escapes on the text screen.
// It shares the one text cursor with the console output but keeps colours of its own.
#pragma once

#include <cstdint>
#include <string_view>

struct TextWindowRect {
  uint8_t Left = 0;
  uint8_t Top = 0;
  uint8_t Right = 79;
  uint8_t Bottom = 24;
};

struct KeyRecord {
  uint8_t Kind = 0;      // 1 ordinary character key, 2 extended key (character code 0)
  uint16_t KeyWord = 0;  // character in the low byte, scan code in the high byte
  uint8_t Character = 255;
  uint8_t ScanCode = 0;
};

struct TextWriterState {
  uint8_t Foreground = 7;
  uint8_t Background = 0;
  TextWindowRect Window;
  KeyRecord LastKey;
};

extern TextWriterState TextWriter;

void InitTextWriter();
void WriteEscaped(std::string_view coded);
void WriteCell(uint8_t character);
void GotoCell(int column, int row);  // window-relative, limited to the window
uint8_t CursorColumn();
uint8_t CursorRow();
void SetTextColours(uint8_t foreground, uint8_t background);
void SetBlink(uint8_t flag);
void ClearWindow(uint8_t character);
void SetWindow(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void ScrollWindowUp();
void ScrollWindowDown();
void ReadKeyRecord();
void HideCursor();
void SetCursorHeight(uint8_t lines);
// SetCursorHeight for a character cell of the given height in scan lines; SetCursorHeight passes
// the height of the text screen's cell.
void SetCursorHeightForCell(uint8_t lines, int cellHeight);
// Waiting keys are asked through KeyWaiting of pc/host.h, which the writer shares.
