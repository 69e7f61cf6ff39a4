// The owner's keyboard in a match: the machine's own keys and the seated guest's come into one
// buffer as from two keyboards, each stroke only where its side's keys act (key_sides.h), the
// owner's held back by half the round trip when the match is played fairly. While it looks for
// keys it also keeps the room's stream beating and the match's status shown.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "net/guest_gate.h"
#include "net/key_sides.h"
#include "net/owner_stream.h"
#include "net/round_trip.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/passing_host.h"

class OwnerKeyboard : public PassingHost {
 public:
  // The BIOS buffer's 15 keys: a guest's stroke that finds as many of its own waiting is lost, as a
  // key that finds the buffer full is, and the owner's keys always find room.
  static constexpr size_t GuestStrokesHeld = 15;

  OwnerKeyboard(std::unique_ptr<Host> inner, std::shared_ptr<OwnerSession> session,
                std::string room, bool fairKeys);

  bool KeyWaiting() override;
  uint8_t ReadKey() override;
  bool BothShiftsHeld() override;
  TimeOfDay GetTimeOfDay() override;
  void SetPadTargets(const PadTargets& targets) override;
  void Shutdown() override;

 private:
  struct Pending {
    PcKey Stroke;
    int64_t DueMs;
    MatchSide Side;
  };

  void Pump();
  void TakeGuest(const GuestMessage& message, int64_t nowMs);
  void TakeOwn();
  void Queue(const PcKey& stroke, MatchSide side, int64_t dueMs);
  bool StrokeDue() const;
  uint8_t Deliver();
  void ShowStatus(int64_t nowMs);

  std::shared_ptr<OwnerSession> session_;
  std::string room_;
  bool fairKeys_;
  GuestGate gate_;
  RoundTrip trip_;
  PadTargets targets_;
  std::deque<Pending> pending_;  // in the order they come due
  size_t guestPending_ = 0;
  std::optional<uint8_t> scanNext_;  // the second byte of the stroke being read
  std::string guestToken_;
  bool guestHalfStroke_ = false;  // the guest's last message ended between a stroke's bytes
  bool guestShifts_ = false;
  struct StatusFacts {
    bool Connected;
    bool Seated;
    std::optional<int64_t> TripMs;
    bool operator==(const StatusFacts&) const = default;
  };
  std::optional<StatusFacts> shownFacts_;
};
