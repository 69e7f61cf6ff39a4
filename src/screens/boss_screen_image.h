// The cover screen shown while both Shift keys are held: an editor of a programming environment.
// 25 rows of 80 cells, each a code page 437 character followed by its attribute byte.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int BossScreenColumns = 80;
inline constexpr int BossScreenRows = 25;
inline constexpr int BossScreenBytes = BossScreenColumns * BossScreenRows * 2;

extern const std::array<uint8_t, BossScreenBytes> BossScreen;
