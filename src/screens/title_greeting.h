// The two lines that greet the players while the game screen is built on the hidden page; code
// page 437, centred on the 80 columns.
#pragma once

#include <string_view>

inline constexpr std::string_view GreetingLine1 =
    "Tief durchatmen - das Spielfeld wird f\x81r Euch beide aufgebaut !";
inline constexpr std::string_view GreetingLine2 = "Bereit ? Eine Taste und los geht's . . .";
inline constexpr int GreetingColumn1 = 9;
inline constexpr int GreetingRow1 = 10;
inline constexpr int GreetingColumn2 = 20;
inline constexpr int GreetingRow2 = 11;
