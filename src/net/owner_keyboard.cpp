#include "net/owner_keyboard.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "net/match_status.h"
#include "net/match_wire.h"

OwnerKeyboard::OwnerKeyboard(std::unique_ptr<Host> inner, std::shared_ptr<OwnerSession> session,
                             std::string room, bool fairKeys)
    : PassingHost(std::move(inner)),
      session_(std::move(session)),
      room_(std::move(room)),
      fairKeys_(fairKeys) {
  Inner().AlsoWakeOn(session_->Link().WakeFd());
  ShowStatus(session_->NowMs());
}

// A stroke half read is finished first: nothing may come between its two bytes.
bool OwnerKeyboard::KeyWaiting() {
  Pump();
  if (scanNext_) return true;
  TakeOwn();
  return StrokeDue();
}

// Waits as a read does on the machine: asking it keeps its clock, its window and its pace going,
// and its waits end when the guest's keys come. A key of the owner's that is held back comes due
// by the clock alone, so then the clock is read too, and the machine waits no longer than a step.
uint8_t OwnerKeyboard::ReadKey() {
  Pump();
  if (scanNext_) {
    const uint8_t scan = *scanNext_;
    scanNext_.reset();
    return scan;
  }
  for (;;) {
    TakeOwn();
    if (StrokeDue()) return Deliver();
    // The wait reads the clock, as the game's own waits do: a key held back becomes due by it, and
    // the computer at the keyboard below keeps its time by the readings (it answers the screens
    // of a match it plays alone).
    (void)Inner().GetTimeOfDay();
    Pump();
  }
}

bool OwnerKeyboard::BothShiftsHeld() {
  Pump();
  const bool guest = guestShifts_ && gate_.Seated(session_->NowMs());
  return Inner().BothShiftsHeld() || guest;
}

TimeOfDay OwnerKeyboard::GetTimeOfDay() {
  Pump();
  return Inner().GetTimeOfDay();
}

void OwnerKeyboard::SetPadTargets(const PadTargets& targets) {
  targets_ = targets;
  Inner().SetPadTargets(targets);
}

void OwnerKeyboard::Shutdown() {
  std::string dropped = gate_.DroppedText();
  const int64_t byLink = session_->Link().Dropped();
  if (byLink > 0)
    dropped += (dropped.empty() ? "dropped from the network: " : ", ") + std::to_string(byLink) +
               " refused by the link";
  if (!dropped.empty()) {
    std::fprintf(stderr, "duvo: %s\n", dropped.c_str());
    std::fflush(stderr);
  }
  Inner().Shutdown();
}

void OwnerKeyboard::Pump() {
  const int64_t now = session_->NowMs();
  for (const std::string& bytes : session_->Link().Take()) {
    const std::optional<GuestMessage> message = gate_.Admit(bytes, now);
    if (message) TakeGuest(*message, now);
  }
  session_->BeatIfQuiet();
  ShowStatus(now);
}

void OwnerKeyboard::TakeGuest(const GuestMessage& message, int64_t nowMs) {
  session_->GuestTaken(message.Seq);
  trip_.Echoed(message.EchoOwnerMs, message.HeldMs, nowMs);
  guestShifts_ = message.BothShifts;
  if (message.Token != guestToken_) {
    guestToken_ = message.Token;
    guestHalfStroke_ = false;
  }
  // A long burst comes in several messages, which may part a stroke's two bytes.
  for (const uint8_t byte : message.Keys) {
    if (guestHalfStroke_) {
      guestHalfStroke_ = false;
      Queue({ExtendedKey, byte}, MatchSide::Guest, nowMs);
    } else if (byte == ExtendedKey) {
      guestHalfStroke_ = true;
    } else {
      Queue({byte, 0}, MatchSide::Guest, nowMs);
    }
  }
}

// The machine's next stroke, if one is waiting, whole.
void OwnerKeyboard::TakeOwn() {
  if (!Inner().KeyWaiting()) return;
  PcKey stroke{Inner().ReadKey(), 0};
  if (stroke.Character == ExtendedKey) stroke.Scan = Inner().ReadKey();
  const int64_t now = session_->NowMs();
  const bool fair = fairKeys_ && gate_.Seated(now);
  Queue(stroke, MatchSide::Owner, now + (fair ? trip_.FairDelayMs() : 0));
}

// After every stroke due no later, so that each side's strokes keep their order.
void OwnerKeyboard::Queue(const PcKey& stroke, MatchSide side, int64_t dueMs) {
  if (!KeyActs(targets_, side, stroke)) return;
  if (side == MatchSide::Guest) {
    if (guestPending_ >= GuestStrokesHeld) return;
    ++guestPending_;
  }
  const auto later = std::find_if(pending_.begin(), pending_.end(),
                                  [dueMs](const Pending& p) { return p.DueMs > dueMs; });
  pending_.insert(later, Pending{stroke, dueMs, side});
}

bool OwnerKeyboard::StrokeDue() const {
  return !pending_.empty() && pending_.front().DueMs <= session_->NowMs();
}

uint8_t OwnerKeyboard::Deliver() {
  const Pending next = pending_.front();
  pending_.pop_front();
  if (next.Side == MatchSide::Guest) --guestPending_;
  if (next.Stroke.Character == ExtendedKey) scanNext_ = next.Stroke.Scan;
  return next.Stroke.Character;
}

// Asked at every clock read: the words are made only when what they say has changed.
void OwnerKeyboard::ShowStatus(int64_t nowMs) {
  const StatusFacts facts{session_->Link().Connected(), gate_.Seated(nowMs), trip_.Ms()};
  if (shownFacts_ == facts) return;
  shownFacts_ = facts;
  MatchState state;
  state.Role = MatchRole::Owner;
  state.Room = room_;
  state.Connected = facts.Connected;
  state.PeerThere = facts.Seated;
  if (facts.TripMs) state.RoundTripMs = *facts.TripMs;
  Inner().ShowMatchStatus(MatchStatusText(state));
}
