#include "soak/soak_host.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/video.h"

namespace {

constexpr int64_t MsPerDay = 86400000;
constexpr uint8_t InsertScan = 82;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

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
