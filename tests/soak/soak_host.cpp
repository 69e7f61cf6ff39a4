#include "soak/soak_host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/video.h"

namespace {

constexpr int64_t MsPerDay = 86400000;
constexpr uint8_t InsertScan = 82;

}  // namespace

void SoakHost::StartClock(const Date& startDate, int64_t msSinceMidnight, bool pcTicks) {
  startDay_ = DaysFromCivil(startDate.year, startDate.month, startDate.day);
  startMs_ = msSinceMidnight;
  pcTicks_ = pcTicks;
  nowUs_ = 0;
}

int64_t SoakHost::MsSinceMidnight() const {
  return (startMs_ + nowUs_ / 1000) % MsPerDay;
}

int64_t SoakHost::DayNumber() const {
  return (startMs_ + nowUs_ / 1000) / MsPerDay;
}

void SoakHost::Press(uint8_t character, int64_t dueUs) {
  keys_.push_back({character, dueUs, false});
}

void SoakHost::PressExtended(uint8_t scanCode, int64_t dueUs) {
  keys_.push_back({0, dueUs, false});
  keys_.push_back({scanCode, dueUs, scanCode == InsertScan});
}

bool SoakHost::KeyWaiting() {
  nowUs_ += PollCostUs;
  if (inBoss_ && IsGraphicsMode()) {
    inBoss_ = false;
    if (onBossLeft) onBossLeft();
  }
  return !keys_.empty() && keys_.front().dueUs <= nowUs_;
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
  if (k.dueUs > nowUs_) nowUs_ = k.dueUs;
  nowUs_ += PollCostUs;
  if (k.togglesInsert) insert_ = !insert_;
  ++keysRead;
  return k.byte;
}

bool SoakHost::BothShiftsHeld() {
  if (!ShiftsHeldNow()) return false;
  ++bossEntries;
  if (!inBoss_ && onBossEnter) onBossEnter();
  inBoss_ = true;
  return true;
}

TimeOfDay SoakHost::GetTimeOfDay() {
  nowUs_ += ClockReadCostUs;
  return TimeOfDayFromMilliseconds(MsSinceMidnight(), pcTicks_);
}

Date SoakHost::GetDate() {
  return CivilFromDays(startDay_ + DayNumber());
}
