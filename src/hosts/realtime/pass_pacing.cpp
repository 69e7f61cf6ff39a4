#include "hosts/realtime/pass_pacing.h"

#include <algorithm>

#include "hosts/realtime/next_due.h"
#include "pc/video/present.h"

PassPacing::PassPacing(const PaceClock& clock) : clock_(clock), originNs_(clock.NowNs()) {}

int64_t PassPacing::NowMs() const {
  return (clock_.NowNs() - originNs_) / NsPerMs;
}

int64_t PassPacing::PollWaitNs(const VideoState& video, std::optional<int64_t> repeatDueMs,
                               std::optional<int64_t> clockStepNs) {
  const bool clockRead = clockReads_ > 0;
  clockReads_ = 0;
  const int64_t now = clock_.NowNs();
  if (video.Changes != idleChanges_) {
    idleChanges_ = video.Changes;
    idleSinceNs_ = now;
  }
  const bool quiet = QuietPass(video);
  polledChanges_ = video.Changes;
  polledSpeakerChanges_ = speakerChanges_;
  // The game's state moves on only with the keys and the clock: a pass that changed nothing will
  // change nothing before the clock's next step, and any event ends the wait at once. A loop that
  // did not even read the clock (a still title waiting for its key) waits for an event alone.
  if (quiet && clockStepNs)
    return FirstDueNs(video, repeatDueMs, clockRead ? clockStepNs : std::nullopt);
  if (!lastEmptyPollNs_ || now - *lastEmptyPollNs_ >= PassPaceNs) return 0;
  // A loop that only waits for a key on a still screen may sleep longer: any event ends the wait
  // at once, so keys are not delayed.
  const int64_t pace =
      now - idleSinceNs_ >= IdleAfterNs ? IdlePollWaitNs : PassPaceNs - (now - *lastEmptyPollNs_);
  return std::min(pace, IdleWaitNs(video, repeatDueMs));
}

bool PassPacing::QuietPass(const VideoState& video) const {
  return lastEmptyPollNs_ && video.Changes == polledChanges_ &&
         speakerChanges_ == polledSpeakerChanges_;
}

void PassPacing::PollFound(bool key) {
  if (key) {
    keySincePresent_ = true;
    lastEmptyPollNs_.reset();
    idleSinceNs_ = clock_.NowNs();
  } else {
    lastEmptyPollNs_ = clock_.NowNs();
  }
}

void PassPacing::KeyRead() {
  clockReads_ = 0;
  // The program is back for its next key: what it drew since the last one answers that.
  keySincePresent_ = true;
  lastEmptyPollNs_.reset();
}

int64_t PassPacing::IdleWaitNs(const VideoState& video, std::optional<int64_t> repeatDueMs) const {
  return FirstDueNs(video, repeatDueMs, std::nullopt);
}

int64_t PassPacing::FirstDueNs(const VideoState& video, std::optional<int64_t> repeatDueMs,
                               std::optional<int64_t> clockStepNs) const {
  const int64_t nowNs = clock_.NowNs();
  const int64_t nowMs = (nowNs - originNs_) / NsPerMs;
  // From a time in milliseconds of the host's clock.
  auto until = [&](int64_t ms) { return originNs_ + ms * NsPerMs - nowNs; };
  std::optional<int64_t> repeat;
  if (repeatDueMs) repeat = until(*repeatDueMs);
  std::optional<int64_t> blink;
  if (video.Mode != GraphicsMode && ScreenBlinks(video)) {
    const uint32_t phase = BlinkPhase(static_cast<uint32_t>(nowMs));
    // The phase changes every 16 frames of 70 Hz.
    blink = until((int64_t{phase + 1} * 16 * 1000 + 69) / 70);
  }
  std::optional<int64_t> frame;
  if (FrameDue(video)) frame = keySincePresent_ ? 0 : lastPresentNs_ + frameIntervalNs_ - nowNs;
  // Whatever was due is done by now; a floor keeps a wait that came out short from spinning.
  return WaitUntilFirstDue({clockStepNs, repeat, blink, frame}, LongestWaitNs, ShortestWaitNs);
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
  // The display's refresh holds back a frame that only the clock brought on; one that answers a
  // key goes at once, or the key would show up to a refresh late. The keys come far less often.
  if (!keySincePresent_ && lastPresentNs_ != 0 && now - lastPresentNs_ < frameIntervalNs_) {
    return false;
  }
  timeMs = static_cast<uint32_t>((now - originNs_) / NsPerMs);
  presentedChanges_ = video.Changes;
  presentedPhase_ = BlinkPhase(timeMs);
  presentNeeded_ = false;
  keySincePresent_ = false;
  lastPresentNs_ = now;
  return true;
}
