// The soak's host: the virtual clock, moved on by some microseconds with every poll and clock read,
// keys that the soak's players queue with the time at which they are pressed, both Shift keys
// held until a given time, and hooks that tell the soak when the boss screen comes and goes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "hosts/common/disk_high_score_file.h"
#include "pc/clock/virtual_clock.h"
#include "pc/host.h"

class SoakHost : public DiskHost {
 public:
  // What each poll and each clock read costs in virtual time.
  static constexpr int64_t PollCostUs = 10;
  static constexpr int64_t ClockReadCostUs = 10;

  // The clock: day 0 is the start date; the time of day counts from midnight.
  void StartClock(const Date& startDate, int64_t msSinceMidnight, bool pcTicks);
  void SetPcTicks(bool pcTicks) { clock_.SetPcTicks(pcTicks); }
  int64_t NowUs() const { return clock_.NowUs(); }
  void Advance(int64_t us) { clock_.AdvanceUs(us); }
  int64_t MsSinceMidnight() const { return clock_.MsSinceMidnight(); }
  int64_t DayNumber() const { return clock_.DayNumber(); }  // days since the start date

  // A key pressed at time dueUs (not before the present); extended keys take their scan code.
  void Press(uint8_t character, int64_t dueUs);
  void PressExtended(uint8_t scanCode, int64_t dueUs);
  size_t KeysQueued() const { return keys_.size(); }
  void ClearKeys() { keys_.clear(); }
  void HoldShiftsUntil(int64_t us) { shiftsUntilUs_ = us; }
  bool ShiftsHeldNow() const { return clock_.NowUs() < shiftsUntilUs_; }

  // Called when a read would wait with no key queued; it must queue one.
  std::function<void()> onKeyNeeded;
  // The boss screen is about to hide the game (both Shifts found held), and the first poll once
  // the graphics screen is back.
  std::function<void()> onBossEnter;
  std::function<void()> onBossLeft;

  // Counts for the closing figures.
  int64_t BossEntries = 0;
  int64_t KeysRead = 0;

  bool KeyWaiting() override;
  uint8_t ReadKey() override;
  bool BothShiftsHeld() override;
  bool InsertToggle() override { return insert_; }
  TimeOfDay GetTimeOfDay() override;
  Date GetDate() override;
  void ToneOn(int) override {}
  void ToneOff() override {}
  void Bell() override;
  int64_t FreeMemory() override { return 655360; }
  void Shutdown() override {}

 private:
  struct QueuedKey {
    uint8_t Byte;
    int64_t DueUs;
    bool TogglesInsert;
  };

  std::deque<QueuedKey> keys_;
  VirtualClock clock_;
  int64_t shiftsUntilUs_ = 0;
  bool insert_ = false;
  bool inBoss_ = false;
};
