/*
 * Decodes one run of numbers into the texts of InfoLines, which are empty until this has run.
 */
#include "shell/info_lines.h"

extern const int16_t InfoLineTable[];
extern const size_t InfoLineTableSize;

std::array<std::string, InfoLineCount> InfoLines;

namespace {
constexpr int MaxNumbersPerLine = 100;
}  // namespace

void BuildInfoLinesFrom(const int16_t* table, size_t count) {
  // One read position runs through the whole table, across the lines.
  size_t at = 0;
  for (std::string& line : InfoLines) {
    line.clear();
    for (int p = 1; p <= MaxNumbersPerLine && at < count; ++p) {
      const int16_t v = table[at++];
      if (v == InfoLineEnd) break;
      // The position p restarts at 1 on each line: at p = 3 the number 174 gives (21 + 174) / 3 =
      // 65, an 'A'.
      const int code = (InfoMultiplier * p + v) / InfoDivisor;
      // Characters past the capacity are read but dropped, so the next line still starts at its
      // own first number.
      if (line.size() < InfoLineCapacity) line += static_cast<char>(code & 0xFF);
    }
  }
}

void BuildInfoLines() {
  BuildInfoLinesFrom(InfoLineTable, InfoLineTableSize);
}
