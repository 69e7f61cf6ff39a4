// Whole games back to back in this process, as the main cycle plays them (new game, title, game),
// with the soak's players at the keys and every pass checked.
#pragma once

#include <cstdint>
#include <string>

// Plain numbers only, so that a batch run in a child process can hand them over through a pipe.
struct SoakStats {
  int64_t Games = 0;
  int64_t Passes = 0;
  int64_t VirtualUs = 0;  // game time, from the first spawn to the end of the game
  int64_t ScreenChecks = 0;
  int64_t Violations = 0;
  // What the games went through, to show that the soak reached it.
  int64_t GamesOver = 0;    // both players out and their banners complete
  int64_t GamesExited = 0;  // ended with the Exit key
  int64_t GamesCapped = 0;  // of those, ended by the soak because they ran too long
  int64_t PlayersOut = 0;
  int64_t Lines = 0;
  int64_t Nastarovjes = 0;
  int64_t YinYangs = 0;
  int64_t BossScreens = 0;
  int64_t BossKeys = 0;
  int64_t Keys = 0;
  int64_t PaletteKeys = 0;
  int64_t SoundKeys = 0;
  int64_t Midnights = 0;        // games that went on over midnight
  int64_t FullSequences = 0;    // games in which the sequence filled all 5001 entries
  int64_t LowestPositions = 0;  // games in which an out player's position reached its floor
  int64_t LongestGameUs = 0;
  int64_t LargestDistance = 0;
  int64_t HighestLevel = 0;

  void Add(const SoakStats& other);
};

struct BatchOptions {
  uint64_t FirstSeed = 1;
  int Games = 1;
  bool ShortGames = false;  // games end within a few minutes
  bool Verbose = false;     // one line per game
};

// Plays the batch; stops at the first violation, describing it (seed, pass, what) in failure.
SoakStats RunBatch(const BatchOptions& options, std::string& failure);
