#include "hosts/realtime/pass_pacing.h"

#include <algorithm>

#include "pc/video/present.h"

PassPacing::PassPacing(const PaceClock& clock) : clock_(clock), originNs_(clock.NowNs()) {}

int64_t PassPacing::NowMs() const {
  return (clock_.NowNs() - originNs_) / NsPerMs;
}

int64_t PassPacing::PollWaitNs(const VideoState& video, std::optional<int64_t> repeatDueMs) {
  clockReads_ = 0;
  const int64_t now = clock_.NowNs();
  if (video.Changes != idleChanges_) {
    idleChanges_ = video.Changes;
    idleSinceNs_ = now;
  }
  if (!lastEmptyPollNs_ || now - *lastEmptyPollNs_ >= PassPaceNs) return 0;
  // A loop that only waits for a key on a still screen may sleep longer: any event ends the wait
  // at once, so keys are not delayed.
  const int64_t pace =
      now - idleSinceNs_ >= IdleAfterNs ? IdlePollWaitNs : PassPaceNs - (now - *lastEmptyPollNs_);
  return std::min(pace, IdleWaitNs(video, repeatDueMs));
}

void PassPacing::PollFound(bool key) {
  if (key) {
    lastEmptyPollNs_.reset();
    idleSinceNs_ = clock_.NowNs();
  } else {
    lastEmptyPollNs_ = clock_.NowNs();
  }
}

void PassPacing::KeyRead() {
  clockReads_ = 0;
  lastEmptyPollNs_.reset();
}

int64_t PassPacing::IdleWaitNs(const VideoState& video, std::optional<int64_t> repeatDueMs) const {
  const int64_t nowNs = clock_.NowNs();
  const int64_t nowMs = (nowNs - originNs_) / NsPerMs;
  // From a time in milliseconds of the host's clock.
  auto until = [&](int64_t ms) { return originNs_ + ms * NsPerMs - nowNs; };
  int64_t wait = LongestIdleWaitNs;
  if (repeatDueMs) wait = std::min(wait, until(*repeatDueMs));
  if (video.Mode != GraphicsMode && ScreenBlinks(video)) {
    const uint32_t phase = BlinkPhase(static_cast<uint32_t>(nowMs));
    // The phase changes every 16 frames of 70 Hz.
    const int64_t next = (int64_t{phase + 1} * 16 * 1000 + 69) / 70;
    wait = std::min(wait, until(next));
  }
  if (FrameDue(video)) wait = std::min(wait, lastPresentNs_ + frameIntervalNs_ - nowNs);
  // Whatever was due is done by now; a floor keeps a wait that came out short from spinning.
  return std::max(wait, ShortestWaitNs);
}

bool PassPacing::PumpDue() {
  const int64_t now = clock_.NowNs();
  if (now - lastPumpNs_ < PumpIntervalNs) return false;
  lastPumpNs_ = now;
  return true;
}

bool PassPacing::FrameDue(const VideoState& video) const {
  if (presentNeeded_ || video.Changes != presentedChanges_) return true;
  if (video.Mode == GraphicsMode) return false;
  return BlinkPhase(static_cast<uint32_t>(NowMs())) != presentedPhase_ && ScreenBlinks(video);
}

bool PassPacing::PresentNow(const VideoState& video, uint32_t& timeMs) {
  if (!FrameDue(video)) return false;
  const int64_t now = clock_.NowNs();
  if (lastPresentNs_ != 0 && now - lastPresentNs_ < frameIntervalNs_) return false;
  timeMs = static_cast<uint32_t>((now - originNs_) / NsPerMs);
  presentedChanges_ = video.Changes;
  presentedPhase_ = BlinkPhase(timeMs);
  presentNeeded_ = false;
  lastPresentNs_ = now;
  return true;
}
