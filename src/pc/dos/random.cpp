#include "pc/dos/random.h"

#include "pc/clock/clock.h"
#include "pc/host.h"

namespace {
// A linear congruential generator of the kind the PC compilers of the time used: small, fast and
// the same on every machine, so that a fixed seed replays a game.
uint32_t RandSeed = 0;
std::optional<uint32_t> FixedSeed;
}  // namespace

void SetFixedSeed(std::optional<uint32_t> seed) {
  FixedSeed = seed;
}

void SeedRandom(uint32_t seed) {
  RandSeed = seed;
}

void RandomizeFromClock() {
  if (FixedSeed) {
    SeedRandom(*FixedSeed);
    return;
  }
  const TimeOfDay t = GetTimeOfDay();
  SeedRandom(
      static_cast<uint32_t>(((t.Hour * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths) ^
      (static_cast<uint32_t>(t.Minute) << 24));
}

int RandomBelow(int n) {
  if (n <= 0) return 0;
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<int>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(n)) >> 32);
}
