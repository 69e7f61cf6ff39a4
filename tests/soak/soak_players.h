// The soak's two players at the one keyboard. Each plays a game in a style of its own: hammering
// random keys of its seven bindings, placing pieces with some sense (to reach line removals,
// levels, Nastarovjes, Yin-Yangs, long games and a full piece sequence), or sitting idle; all
// but the steadiest pause now and then.
#pragma once

#include <cstdint>
#include <random>

#include "soak/soak_host.h"

class SoakRandom {
 public:
  explicit SoakRandom(uint64_t seed) : gen_(seed) {}
  uint64_t Next() { return gen_(); }
  int Below(int n) { return static_cast<int>(gen_() % static_cast<uint64_t>(n)); }
  int64_t Range(int64_t lo, int64_t hi) {  // lo to hi inclusive
    return lo + static_cast<int64_t>(gen_() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool Chance(double p) { return Uniform() < p; }
  double Uniform() { return static_cast<double>(gen_() >> 11) * 0x1.0p-53; }
  // A waiting time with this mean, as between independent events.
  int64_t Exponential(int64_t meanUs);

 private:
  std::mt19937_64 gen_;
};

// Presses the key bound to a slot, letters at random in lower case (the game upper-cases them).
void PressSlot(SoakHost& host, SoakRandom& rng, int slot, int64_t atUs);

class SoakPlayer {
 public:
  enum class Style { Masher, Bot, Idle };

  SoakPlayer(int player, SoakRandom& rng) : player_(player), rng_(rng) {}

  // A racer places fast and well, a crawler well and slowly: together they drive the shared
  // sequence to its full length.
  enum class Role { Any, Racer, Crawler };

  // Picks this game's style, or the one the role asks for.
  void NewGame(int64_t nowUs, Role role);
  // Called between passes: presses a key when the player's next action is due.
  void Act(SoakHost& host);
  void PauseUntil(int64_t us);
  Style style() const { return style_; }

 private:
  struct Target {
    int Rotation = 0;
    int Column = 0;
    bool Valid = false;
  };

  int MasherSlot();
  int BotSlot();
  Target ChooseTarget() const;
  bool NewPieceSince();

  int player_;
  SoakRandom& rng_;
  Style style_ = Style::Masher;
  int64_t meanGapUs_ = 100000;
  int64_t nextUs_ = 0;
  int64_t pauseUntilUs_ = 0;
  int64_t pauseMeanUs_ = 0;
  int64_t nextPauseUs_ = 0;
  double noise_ = 0.02;
  bool drops_ = true;
  bool buildsWells_ = false;
  bool steady_ = false;
  bool wantsPreview_ = false;
  bool wantsGuide_ = false;
  // The bot's piece: what identifies it, where it goes, how many keys it has spent on it.
  uint64_t pieceIdentity_ = 0;
  int lastRow_ = 99;
  Target target_;
  int keysForPiece_ = 0;
  bool dropped_ = false;
};
