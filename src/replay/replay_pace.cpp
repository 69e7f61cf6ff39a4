/*
 * Run time here is a base point plus the wall time since then, scaled by a power of two. A change
 * of pace or pause first moves the base to the time reached, so run time never jumps.
 */
#include "replay/replay_pace.h"

#include <algorithm>

int64_t ReplayPace::RunUsAt(int64_t nowNs) const {
  if (paused_) return baseRunUs_;
  const int64_t ns = std::max<int64_t>(0, nowNs - baseNs_);
  const int64_t us = step_ >= 0 ? (ns << step_) / 1000 : (ns >> -step_) / 1000;
  return baseRunUs_ + us;
}

int64_t ReplayPace::RunMsAt(int64_t nowNs) const {
  return RunUsAt(nowNs) / 1000;
}

std::optional<int64_t> ReplayPace::NsUntil(int64_t runMs, int64_t nowNs) {
  if (paused_) return std::nullopt;
  const int64_t reached = RunUsAt(nowNs);
  const int64_t wanted = runMs * 1000;
  // At 300 ms past the target, the base drops back to the target.
  if (reached > wanted + LongestCatchUpMs * 1000) Rebase(wanted, nowNs);
  if (reached >= wanted) return 0;
  const int64_t leftUs = wanted - reached;
  // The extra nanosecond makes up for the shift's rounding, so the wait does not end short.
  return step_ >= 0 ? (leftUs * 1000 >> step_) + 1 : (leftUs * 1000 << -step_) + 1;
}

void ReplayPace::TogglePause(int64_t nowNs) {
  Rebase(RunUsAt(nowNs), nowNs);
  paused_ = !paused_;
}

void ReplayPace::SetStep(int step, int64_t nowNs) {
  Rebase(RunUsAt(nowNs), nowNs);
  step_ = std::clamp(step, SlowestStep, FastestStep);
}

void ReplayPace::Rebase(int64_t runUs, int64_t nowNs) {
  baseRunUs_ = runUs;
  baseNs_ = nowNs;
}

std::string ReplayPace::PaceText() const {
  return step_ >= 0 ? std::to_string(1 << step_) + "x" : "1/" + std::to_string(1 << -step_) + "x";
}
