#include "computer/strengths.h"

#include <algorithm>

// Tuned with duvo_computer_games (bench/computer_games.cpp): strength 1 is beaten by a beginner (a
// few dozen lines), strength 5 reaches the top gravity in most games. A person presses about 3 keys
// a second when learning and 10 to 12 when fast; reaction times run from about 0.7 s down to 0.12
// s.
const std::array<Strength, StrongestStrength> Strengths = {{
    // keys apart, reaction; worse-choice chance, how far down, preview, Yin-Yang at this height
    {{330, 700}, {0.45, 8, false, 0}},
    {{220, 500}, {0.25, 5, false, 15}},
    {{160, 350}, {0.12, 3, false, 14}},
    {{120, 220}, {0.04, 2, true, 13}},
    {{80, 110}, {0.0, 1, true, 12}},
}};

const Strength& StrengthOf(int level) {
  return Strengths[static_cast<size_t>(std::clamp(level, WeakestStrength, StrongestStrength) - 1)];
}
