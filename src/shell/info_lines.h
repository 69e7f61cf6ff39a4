// The 31 texts of the program that are not part of any screen's own layout: the first help line,
// the notes on the last help page, the six title lines and the farewell.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int InfoLineCount = 31;
inline constexpr int InfoLineCapacity = 86;

extern std::array<std::string, InfoLineCount> InfoLines;  // code page 437 bytes

// The stored table: character numbers of all lines one after another, each line ended by
// InfoLineEnd; a character is (InfoMultiplier * position + number) / InfoDivisor.
inline constexpr int16_t InfoLineEnd = 32767;
inline constexpr int InfoMultiplier = 7;
inline constexpr int InfoDivisor = 3;

void BuildInfoLines();
void BuildInfoLinesFrom(const int16_t* table, size_t count);
