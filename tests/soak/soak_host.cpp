/*
 * Gives the game its keys and time from a queue and a virtual clock. Keys are read in the order
 * they were queued, and one at the front that is not yet due holds back those behind it. Polling
 * moves the clock, so a loop that waits for a key gets there.
 */
#include "soak/soak_host.h"

#include <cstdio>
#include <cstdlib>

#include "pc/keyboard/pc_keys.h"
#include "pc/speaker/bell.h"
#include "pc/video/video.h"

void SoakHost::StartClock(const Date& startDate, int64_t msSinceMidnight, bool pcTicks) {
  clock_.Start(startDate, msSinceMidnight);
  clock_.SetPcTicks(pcTicks);
}

void SoakHost::Press(uint8_t character, int64_t dueUs) {
  keys_.push_back({character, dueUs, false});
}

void SoakHost::PressExtended(uint8_t scanCode, int64_t dueUs) {
  keys_.push_back({ExtendedKey, dueUs, false});
  // Insert switches when this second byte is read, not when the key is queued.
  keys_.push_back({scanCode, dueUs, scanCode == ScanIns});
}

bool SoakHost::KeyWaiting() {
  clock_.AdvanceUs(PollCostUs);
  // The return from the boss screen shows only here, at the first poll in graphics mode.
  if (inBoss_ && IsGraphicsMode()) {
    inBoss_ = false;
    if (onBossLeft) onBossLeft();
  }
  return !keys_.empty() && keys_.front().DueUs <= clock_.NowUs();
}

uint8_t SoakHost::ReadKey() {
  if (keys_.empty() && onKeyNeeded) onKeyNeeded();
  if (keys_.empty()) {
    std::fputs("duvo_soak: a key was read and none could be given\n", stderr);
    std::abort();
  }
  const QueuedKey k = keys_.front();
  keys_.pop_front();
  // Waiting for a key is waiting for its time to come.
  clock_.AdvanceToUs(k.DueUs);
  clock_.AdvanceUs(PollCostUs);
  if (k.TogglesInsert) insert_ = !insert_;
  ++KeysRead;
  return k.Byte;
}

bool SoakHost::BothShiftsHeld() {
  if (!ShiftsHeldNow()) return false;
  ++BossEntries;
  // Shifts still held on later polls count as entries but do not call the hook again until
  // KeyWaiting has seen the game return.
  if (!inBoss_ && onBossEnter) onBossEnter();
  inBoss_ = true;
  return true;
}

TimeOfDay SoakHost::GetTimeOfDay() {
  clock_.AdvanceUs(ClockReadCostUs);
  return clock_.TimeOfDayNow();
}

Date SoakHost::GetDate() {
  return clock_.Today();
}

void SoakHost::Bell() {
  clock_.Advance(BellMs);
}
