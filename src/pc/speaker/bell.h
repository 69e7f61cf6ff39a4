// The short beep of character 7, as the BIOS sounded it on the speaker. Every host sounds it with
// these figures.
#pragma once

#include <cstdint>

inline constexpr int BellHz = 896;
inline constexpr int64_t BellMs = 250;
