// Whole games back to back in this process, as the main cycle plays them (new game, title, game),
// with the soak's players at the keys and every pass checked.
#pragma once

#include <cstdint>
#include <string>

// Plain numbers only, so that a batch run in a child process can hand them over through a pipe.
struct SoakStats {
  int64_t games = 0;
  int64_t passes = 0;
  int64_t virtualUs = 0;  // game time, from the first spawn to the end of the game
  int64_t screenChecks = 0;
  int64_t violations = 0;
  // What the games went through, to show that the soak reached it.
  int64_t gamesOver = 0;    // both players out and their banners complete
  int64_t gamesExited = 0;  // ended with the Exit key
  int64_t gamesCapped = 0;  // of those, ended by the soak because they ran too long
  int64_t playersOut = 0;
  int64_t lines = 0;
  int64_t nastarovjes = 0;
  int64_t yinYangs = 0;
  int64_t bossScreens = 0;
  int64_t bossKeys = 0;
  int64_t keys = 0;
  int64_t paletteKeys = 0;
  int64_t soundKeys = 0;
  int64_t midnights = 0;        // games that went on over midnight
  int64_t fullSequences = 0;    // games in which the sequence filled all 5001 entries
  int64_t lowestPositions = 0;  // games in which an out player's position reached its floor
  int64_t longestGameUs = 0;
  int64_t largestDistance = 0;
  int64_t highestLevel = 0;

  void Add(const SoakStats& other);
};

struct BatchOptions {
  uint64_t firstSeed = 1;
  int games = 1;
  bool shortGames = false;  // games end within a few minutes
  bool verbose = false;     // one line per game
};

// Plays the batch; stops at the first violation, describing it (seed, pass, what) in failure.
SoakStats RunBatch(const BatchOptions& options, std::string& failure);
