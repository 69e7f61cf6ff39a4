// Where a result goes in the high-score table and how the table is shown line by line.
#pragma once

#include <cstdint>
#include <string>

#include "pc/host.h"
#include "scores/high_score_file.h"

inline constexpr int ViewLines = 18;                                    // places shown at a time
inline constexpr int LastFirstPlace = HighScorePlaces - ViewLines + 1;  // 83

// The number a ScoreText stands for: leading blanks skipped, an optional sign, decimal digits to
// the end; anything else, or a number beyond 32 bits, counts as 0.
int32_t ScoreTextValue(const std::string& text);

// Finds the first place whose score is smaller than the result, moves that place and the ones
// below it down by one (the last place is lost) and returns it; 0 when the result does not
// enter the table. A result equal to one in the table goes below it.
int RankResult(int32_t score);

// The line of the 18-line view on which the new entry at this place is shown.
int ViewLineOf(int place);

// The entry as the program writes it for a result made today.
HighScoreEntry ResultEntry(int32_t score, int16_t lines, const Date& today);

// The 80 characters of a place's line in the table (code page 437).
std::string EntryLine(int place);

// The text right-aligned in width characters; a longer text is kept whole.
std::string RightAligned(const std::string& text, int width);
