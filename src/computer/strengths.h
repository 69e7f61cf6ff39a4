// The five strengths of the computer player: each a pace (how fast it presses, how long it takes
// to see a new piece) and a judgement (how often it takes a worse place, whether it looks at the
// next piece, when it spends a Yin-Yang). A strength never cheats: the keys are a person's keys at
// a person's speed, and it sees what the screen shows.
#pragma once

#include <array>

#include "computer/mind.h"

struct Pace {
  int KeyIntervalMs;  // between two keys of one piece
  int ReactionMs;     // from a new piece coming in to its first key
};

struct Strength {
  Pace Pacing;
  Judgement Judging;
};

inline constexpr int WeakestStrength = 1;
inline constexpr int StrongestStrength = 5;
inline constexpr int DefaultStrength = 3;

// From the weakest (1) to the strongest (5).
extern const std::array<Strength, StrongestStrength> Strengths;

// level from WeakestStrength to StrongestStrength.
const Strength& StrengthOf(int level);

// The name it types into the high-score table, and how fast: a steady typist, a little after the
// field appears.
inline constexpr const char* ComputerName = "Computer";
inline constexpr int TypingStartMs = 900;
inline constexpr int TypingIntervalMs = 160;
// In a match to watch it goes on from the title and the prompts by itself, once they have stood
// long enough to be seen.
inline constexpr int ScreenStandsMs = 2000;
