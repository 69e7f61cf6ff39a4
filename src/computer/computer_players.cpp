#include "computer/computer_players.h"

#include <algorithm>
#include <utility>

#include "computer/seen_player.h"
#include "game/players.h"
#include "pc/keyboard/pc_keys.h"

namespace {

constexpr int64_t MsPerDay = 24LL * 60 * 60 * 1000;

int64_t MsOfDay(const TimeOfDay& t) {
  return ((t.Hour * 60LL + t.Minute) * 60 + t.Second) * 1000 + t.Hundredths * 10LL;
}

// Each player's mind draws from a generator of its own, apart from the other's and the pieces'.
uint32_t SeatSeed(uint32_t seed, int player) {
  uint32_t x = seed * 2654435761u + static_cast<uint32_t>(player) * 0x9E3779B9u;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  return x;
}

PlayerSlot SlotOf(Move move) {
  switch (move) {
    case Move::Left:
      return PlayerSlot::Left;
    case Move::Rotate:
      return PlayerSlot::Rotate;
    case Move::Right:
      return PlayerSlot::Right;
    case Move::Drop:
      return PlayerSlot::Drop;
    case Move::Preview:
      return PlayerSlot::Preview;
    case Move::YinYang:
      break;
  }
  return PlayerSlot::YinYang;
}

}  // namespace

ComputerPlayers::ComputerPlayers(std::unique_ptr<Host> inner, const Seats& seats, uint32_t seed)
    : PassingHost(std::move(inner)) {
  for (int player = 1; player <= PlayerCount; ++player) {
    Seat& seat = seats_[static_cast<size_t>(player - 1)];
    seat.Level = seats[static_cast<size_t>(player - 1)];
    if (seat.Level > 0) seat.Judge.emplace(StrengthOf(seat.Level).Judging, SeatSeed(seed, player));
  }
}

int ComputerPlayers::YinYangsAsked(int player) const {
  const Seat& seat = seats_[static_cast<size_t>(player - 1)];
  return seat.Judge ? seat.Judge->YinYangsAsked() : 0;
}

bool ComputerPlayers::Computer(int player) const {
  return seats_[static_cast<size_t>(player - 1)].Level > 0;
}

// Its keys come first, but never between the two bytes of the machine's extended key.
bool ComputerPlayers::KeyWaiting() {
  if (!innerMidStroke_) {
    Act();
    if (!own_.empty()) return true;
  }
  return Inner().KeyWaiting();
}

// A read that waits: where it will press a key itself (its name, a screen of a match to watch), it
// keeps the clock going while it waits, as the game's own waits on the clock do, and takes the
// machine's key should one come first; elsewhere it waits on the machine alone.
uint8_t ComputerPlayers::ReadKey() {
  if (!innerMidStroke_) {
    Act();
    while (own_.empty() && WillPress() && !Inner().KeyWaiting()) {
      Observe(Inner().GetTimeOfDay());
      Act();
    }
    if (!own_.empty()) {
      const uint8_t key = own_.front();
      own_.pop_front();
      return key;
    }
  }
  const uint8_t key = Inner().ReadKey();
  innerMidStroke_ = !innerMidStroke_ && key == ExtendedKey;
  return key;
}

TimeOfDay ComputerPlayers::GetTimeOfDay() {
  const TimeOfDay time = Inner().GetTimeOfDay();
  Observe(time);
  return time;
}

// The time of day as a count that keeps rising through midnight.
void ComputerPlayers::Observe(const TimeOfDay& time) {
  const int64_t ms = MsOfDay(time);
  if (lastReadMs_ >= 0) {
    int64_t step = ms - lastReadMs_;
    if (step < -MsPerDay / 2) step += MsPerDay;
    if (step > 0) nowMs_ += step;
  }
  lastReadMs_ = ms;
}

void ComputerPlayers::SetPadTargets(const PadTargets& targets) {
  const bool newScreen = targets.Context != targets_.Context || targets.NameOf != targets_.NameOf;
  const bool gameOver = targets_.Context == PadContext::Game &&
                        targets.Context != PadContext::Game && !SeePlayer(1).InPlay &&
                        !SeePlayer(2).InPlay;
  targets_ = targets;
  if (newScreen) {
    screenSinceMs_ = nowMs_;
    screenDone_ = false;
    typed_ = 0;
    nextTypeMs_ = nowMs_ + TypingStartMs;
  }
  if (targets.Context == PadContext::Game) matchPlayed_ = true;
  Inner().SetPadTargets(targets);
  if (gameOver && onGameOver_) onGameOver_();
}

bool ComputerPlayers::WillPress() const {
  switch (targets_.Context) {
    case PadContext::Name:
      return Computer(targets_.NameOf) && !screenDone_;
    case PadContext::Title:
    case PadContext::Prompt:
      return BothComputers() && !screenDone_;
    case PadContext::Game:
    case PadContext::None:
      break;
  }
  return false;
}

void ComputerPlayers::Act() {
  if (!own_.empty()) return;
  switch (targets_.Context) {
    case PadContext::Game:
      PlayKeys();
      break;
    case PadContext::Name:
      if (targets_.NameOf >= 1 && targets_.NameOf <= PlayerCount && Computer(targets_.NameOf))
        TypeName();
      break;
    case PadContext::Title:
      // A match to watch starts by itself, and once it is over the program ends by itself.
      if (BothComputers()) Answer(matchPlayed_ ? KeyEsc : KeyEnter);
      break;
    case PadContext::Prompt:
      if (BothComputers()) Answer(KeyEnter);
      break;
    case PadContext::None:
      break;
  }
}

// The players take turns, so that one computer's keys never hold the other's back.
void ComputerPlayers::PlayKeys() {
  for (int i = 1; i <= PlayerCount; ++i) {
    const int player = 1 + (turn_ + i - 1) % PlayerCount;
    if (Computer(player) && PlayKeyOf(player)) {
      turn_ = player;
      return;
    }
  }
}

// true when it pressed a key. It looks at the field once per reading of the clock at most: nothing
// it could see changes in between but through its own keys.
bool ComputerPlayers::PlayKeyOf(int player) {
  Seat& seat = seats_[static_cast<size_t>(player - 1)];
  const Pace& pace = StrengthOf(seat.Level).Pacing;
  if (seat.Held) {
    if (nowMs_ < seat.HeldUntilMs) return false;
    const Move move = *seat.Held;
    seat.Held.reset();
    Press(player, move);
    seat.NextKeyMs = nowMs_ + pace.KeyIntervalMs;
    return true;
  }
  if (nowMs_ < seat.NextKeyMs || nowMs_ == seat.LookedAtMs) return false;
  seat.LookedAtMs = nowMs_;
  const std::optional<Move> move = seat.Judge->Next(SeePlayer(player));
  if (!move) return false;
  if (seat.Judge->SawNewPiece()) {
    if (*move != Move::Preview && *move != Move::YinYang)
      decisionNs_.push_back(seat.Judge->LastDecisionNs());
    seat.Held = move;
    seat.HeldUntilMs = nowMs_ + pace.ReactionMs;
    return false;
  }
  Press(player, *move);
  // Keys keep their rate on average however the clock's steps fall, but never come in a burst.
  seat.NextKeyMs = std::max(seat.NextKeyMs + pace.KeyIntervalMs, nowMs_ + pace.KeyIntervalMs / 2);
  return true;
}

void ComputerPlayers::Press(int player, Move move) {
  const std::optional<PcKey>& stroke =
      targets_.Players[static_cast<size_t>(player - 1)][static_cast<size_t>(SlotOf(move))];
  // A binding that stands for no stroke cannot be pressed, by a person or by the computer.
  if (stroke) Push(*stroke);
}

// "Computer 3" and Enter, a key at a time at a typing pace.
void ComputerPlayers::TypeName() {
  if (screenDone_ || nowMs_ < nextTypeMs_) return;
  const std::string name = std::string(ComputerName) + " " +
                           std::to_string(seats_[static_cast<size_t>(targets_.NameOf - 1)].Level) +
                           "\r";
  Push({static_cast<uint8_t>(name[typed_]), 0});
  nextTypeMs_ = nowMs_ + TypingIntervalMs;
  screenDone_ = ++typed_ == name.size();
}

void ComputerPlayers::Answer(uint8_t key) {
  if (screenDone_ || nowMs_ < screenSinceMs_ + ScreenStandsMs) return;
  Push({key, 0});
  screenDone_ = true;
}

void ComputerPlayers::Push(const PcKey& stroke) {
  own_.push_back(stroke.Character);
  if (stroke.Character == ExtendedKey) own_.push_back(stroke.Scan);
}
