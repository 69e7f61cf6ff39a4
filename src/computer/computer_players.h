// The computer at the keyboard: a host that wraps the machine's own and presses a computer
// player's keys into the same keyboard buffer, ahead of the machine's keys, as a pad does. It
// wraps the machine below the recorder, so that a recording holds its keys like anyone's and
// replays without it; no rule of the game knows that it is there. It learns the bindings and the
// screen from the pads' targets, and its pace comes from the time readings the game itself makes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "computer/mind.h"
#include "computer/strengths.h"
#include "pc/host.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/passing_host.h"

// Each player's strength, 0 for a person at the keyboard.
using Seats = std::array<int, PlayerCount>;

class ComputerPlayers : public PassingHost {
 public:
  // seed: the minds' generators come from it, so that a seeded match goes the same every time.
  ComputerPlayers(std::unique_ptr<Host> inner, const Seats& seats, uint32_t seed);

  // For the benchmark: called when a game is over and the next screen begins (the run may end
  // there), and what the minds did.
  void OnGameOver(std::function<void()> hook) { onGameOver_ = std::move(hook); }
  int YinYangsAsked(int player) const;
  // The time each decision on a new piece took (ns), both players together.
  const std::vector<int64_t>& DecisionNs() const { return decisionNs_; }

  bool KeyWaiting() override;
  uint8_t ReadKey() override;
  TimeOfDay GetTimeOfDay() override;
  void SetPadTargets(const PadTargets& targets) override;

 private:
  // One computer player: its strength, its mind and where its pace stands.
  struct Seat {
    int Level = 0;              // 0: a person
    std::optional<Mind> Judge;  // none for a person
    std::optional<Move> Held;   // the first key of a new piece, waiting for the reaction time
    int64_t HeldUntilMs = 0;
    int64_t NextKeyMs = 0;
    int64_t LookedAtMs = -1;  // the time of its last look at the field
  };

  bool Computer(int player) const;
  bool BothComputers() const { return Computer(1) && Computer(2); }
  bool WillPress() const;
  void Act();
  void PlayKeys();
  bool PlayKeyOf(int player);
  void Press(int player, Move move);
  void TypeName();
  void Answer(uint8_t key);
  void Push(const PcKey& stroke);
  void Observe(const TimeOfDay& time);

  std::array<Seat, PlayerCount> seats_;
  PadTargets targets_;
  std::deque<uint8_t> own_;      // the bytes of its strokes not yet read
  bool innerMidStroke_ = false;  // the machine's extended key gave its 0; its scan code is next
  int64_t nowMs_ = 0;            // the latest time of day the game read, kept rising past midnight
  int64_t lastReadMs_ = -1;
  int64_t screenSinceMs_ = 0;  // when the present screen (context) began
  bool screenDone_ = false;    // the screen's answer or the name is given
  size_t typed_ = 0;
  int64_t nextTypeMs_ = 0;
  bool matchPlayed_ = false;
  int turn_ = 0;  // the player whose key came last, so that two computers take turns
  std::function<void()> onGameOver_;
  std::vector<int64_t> decisionNs_;
};
