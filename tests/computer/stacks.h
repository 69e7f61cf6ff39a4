// Playfields for the computer player's tests: drawn as text, or grown at random from a seed
// into stacks with holes and overhangs such as a game leaves.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "game/players.h"

// Walls and floor as a new game builds them, and the given rows ('#' a block, ten a row) as the
// lowest rows of the playfield, the last one in row 19.
inline Playfield StackOf(std::initializer_list<std::string_view> rows) {
  Playfield field;
  for (int r = 0; r <= 20; ++r) field.Cell(0, r) = field.Cell(11, r) = 1;
  for (int c = 0; c <= 11; ++c) field.Cell(c, 20) = 1;
  int row = 20 - static_cast<int>(rows.size());
  for (std::string_view text : rows) {
    for (int c = 1; c <= 10; ++c) field.Cell(c, row) = text[c - 1] == '#' ? 1 : 0;
    ++row;
  }
  return field;
}

// Columns of random heights up to maxHeight rows, with a hole now and then, no full row, and a
// block stuck out sideways at some column tops for overhangs.
inline Playfield RandomStack(uint32_t seed, int maxHeight) {
  uint32_t s = seed * 2654435761u + 1;
  const auto next = [&s](uint32_t below) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s % below;
  };
  Playfield field = StackOf({});
  for (int c = 1; c <= 10; ++c) {
    const int height = static_cast<int>(next(maxHeight + 1));
    for (int r = 19; r > 19 - height; --r) field.Cell(c, r) = next(8) != 0 ? 1 : 0;
    if (height > 0 && c < 10 && next(4) == 0) field.Cell(c + 1, 20 - height) = 1;
  }
  // A gap in every row keeps them all: the search sees the stack as it is.
  for (int r = 0; r < 20; ++r) {
    bool full = true;
    for (int c = 1; c <= 10; ++c) full = full && field.Cell(c, r) != 0;
    if (full) field.Cell(1 + static_cast<int>(next(10)), r) = 0;
  }
  return field;
}
