/*
 * Turns a finished game's score into a place in the shared HighScoreTable and turns table entries
 * into screen lines. RankResult compares the stored score texts through ScoreTextValue and moves
 * entries down, but leaves the freed place unfilled, so the entry from ResultEntry has to be
 * stored there afterwards. EntryLine then reads the table by place, counted from 1.
 */
#include "scores/ranking.h"

#include <cstdlib>

namespace {

// A number as its decimal text, right-aligned, then cut to a field's capacity keeping the
// first characters: a lines count above 999 shows its first three digits.
std::string FieldText(int64_t value, int width, int capacity) {
  return RightAligned(std::to_string(value), width).substr(0, static_cast<size_t>(capacity));
}

}  // namespace

int32_t ScoreTextValue(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return 0;
  // Wider than the result, and checked after each digit, so a long row of digits is turned away
  // before the sum can overflow.
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // One above INT32_MAX is let through here because -2147483648 is valid; without the sign,
    // 2147483648 is caught by the range test after the loop.
    if (value > int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

int RankResult(int32_t score) {
  for (int place = 1; place <= HighScorePlaces; ++place) {
    if (ScoreTextValue(HighScoreTable[place].ScoreText) >= score) continue;
    // Runs from the bottom up, so each entry is copied before it is overwritten. The entry at
    // place itself stays as it was until the caller replaces it.
    for (int below = HighScorePlaces; below > place; --below)
      HighScoreTable[below] = HighScoreTable[below - 1];
    return place;
  }
  return 0;
}

int ViewLineOf(int place) {
  return (ViewLines - 1) * (place - 1) / (HighScorePlaces - 1) + 1;
}

HighScoreEntry ResultEntry(int32_t score, int16_t lines, const Date& today) {
  HighScoreEntry entry;
  entry.ScoreText = FieldText(score, ScoreTextCapacity, ScoreTextCapacity);
  entry.LinesText = FieldText(lines, LinesTextCapacity, LinesTextCapacity);
  entry.Name.clear();
  entry.DayText = FieldText(today.Day, DayTextCapacity, DayTextCapacity);
  entry.MonthText = FieldText(today.Month, MonthTextCapacity, MonthTextCapacity);
  entry.YearText = FieldText(today.Year, YearTextCapacity, YearTextCapacity);
  return entry;
}

std::string EntryLine(int place) {
  const HighScoreEntry& e = HighScoreTable[place];
  return "\xB3   " + RightAligned(std::to_string(place), 3) + ".    " +
         RightAligned(e.ScoreText, 10) + "     " + RightAligned(e.LinesText, 3) + "        " +
         RightAligned(e.Name, 20) + "       " + RightAligned(e.DayText, 2) + "." +
         RightAligned(e.MonthText, 2) + "." + RightAligned(e.YearText, 4) + "   \xB3 ";
}

std::string RightAligned(const std::string& text, int width) {
  const int pad = width - static_cast<int>(text.size());
  return pad > 0 ? std::string(static_cast<size_t>(pad), ' ') + text : text;
}
