#include "hosts/realtime/next_due.h"

#include <algorithm>

#include "pc/clock/clock.h"

namespace {

constexpr int64_t NsPerMs = 1000000;
constexpr int64_t MsPerDay = 86400 * 1000;

bool SameReading(const TimeOfDay& a, const TimeOfDay& b) {
  return a.Hundredths == b.Hundredths && a.Second == b.Second && a.Minute == b.Minute &&
         a.Hour == b.Hour;
}

}  // namespace

int64_t NsUntilClockStep(int64_t nsOfDay, bool pcTicks) {
  // The reading is taken from the whole milliseconds; a tick is under 55 of them, so stepping
  // through them finds the next reading exactly as the clock gives it.
  const int64_t ms = nsOfDay / NsPerMs;
  const TimeOfDay now = TimeOfDayFromMilliseconds(ms, pcTicks);
  int64_t next = ms + 1;
  while (next < MsPerDay && SameReading(TimeOfDayFromMilliseconds(next, pcTicks), now)) ++next;
  return next * NsPerMs - nsOfDay;
}

int64_t WaitUntilFirstDue(std::initializer_list<std::optional<int64_t>> dueInNs, int64_t longestNs,
                          int64_t shortestNs) {
  int64_t wait = longestNs;
  for (const std::optional<int64_t>& due : dueInNs) {
    if (due) wait = std::min(wait, *due);
  }
  return std::max(wait, shortestNs);
}
