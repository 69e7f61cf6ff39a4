// The pace of a host on a real machine: the game's polling loop must not spin a core, a key must
// still end any wait at once, and a frame is drawn when the screen changed, at most once per
// display refresh. This part decides how long the host may wait for events and when it draws;
// the host does the waiting and the drawing.
#pragma once

#include <cstdint>
#include <optional>

#include "hosts/realtime/steady_clock.h"
#include "pc/video/video.h"

class PassPacing {
 public:
  static constexpr int64_t NsPerMs = 1000000;
  // Polls that find no key closer together than this are the game's polling loop. It is paced to
  // one pass in this time: the loop does not spin a core, and the line-clear chirp, one note per
  // pass, lasts long enough to be heard.
  static constexpr int64_t PassPaceNs = 5 * NsPerMs;
  // A polling loop that has seen no key and no change of the screen for this long is idle, and
  // may sleep longer between its polls.
  static constexpr int64_t IdleAfterNs = 250 * NsPerMs;
  static constexpr int64_t IdlePollWaitNs = 10 * NsPerMs;
  // Clock reads in a row without a key poll: beyond this the program is busy waiting on the clock.
  static constexpr int BusyClockReads = 50;
  // The longest wait for a key when nothing else is due; any event ends it at once. A screen that
  // waits for a key wakes ten times a second at most, and a message in the title goes at most this
  // late.
  static constexpr int64_t LongestWaitNs = 100 * NsPerMs;
  // The desktop's events are fetched at most this often; the game polls far more often than that.
  static constexpr int64_t PumpIntervalNs = 2 * NsPerMs;
  // A wait that came out shorter than this is made this long, so that it does not spin.
  static constexpr int64_t ShortestWaitNs = 100000;

  // The host's time starts now.
  explicit PassPacing(const PaceClock& clock);

  // Milliseconds since the host started, the time of the typematic and the blink.
  int64_t NowMs() const;
  void SetFrameIntervalNs(int64_t ns) { frameIntervalNs_ = ns; }

  // A poll for a key begins: how long to wait for events before looking, 0 for not at all.
  // repeatDueMs is when the next typematic repeat is due, if one is. clockStepNs is how long until
  // the game's clock reads differently: after a pass that changed nothing the wait may last until
  // then. Without it (a replay, whose clock is the recording's) the loop keeps its pace.
  int64_t PollWaitNs(const VideoState& video, std::optional<int64_t> repeatDueMs,
                     std::optional<int64_t> clockStepNs = std::nullopt);
  // The poll looked: whether it found a key.
  void PollFound(bool key);
  // The program asked the speaker for something new: the pass changed what is heard.
  void SpeakerChanged() { ++speakerChanges_; }
  // The program waits for a key: whatever it did before was not a polling loop.
  void KeyRead();
  // A read of the clock; true when the program is busy waiting on it and should let a moment pass.
  bool BusyClockRead() { return ++clockReads_ > BusyClockReads; }

  // How long a wait for a key may sleep: until the next blink phase, repeat or deferred frame.
  int64_t IdleWaitNs(const VideoState& video, std::optional<int64_t> repeatDueMs) const;

  // Whether the desktop's events are due to be fetched; a true answer counts as fetching.
  bool PumpDue();
  // The host has just waited for events and fetched them.
  void Pumped() { lastPumpNs_ = clock_.NowNs(); }

  // The window needs drawing whole whatever the screen does (it was exposed, resized, reset).
  void RedrawNeeded() { presentNeeded_ = true; }
  bool FrameDue(const VideoState& video) const;
  // A frame that is due and whose display refresh has come, or that may show the answer to a key:
  // true, with the time it shows at in timeMs, and it counts as drawn. A frame that must wait is
  // drawn by a later call.
  bool PresentNow(const VideoState& video, uint32_t& timeMs);

 private:
  // The first of what is due: a repeat, a blink phase, a deferred frame, the clock's next step.
  int64_t FirstDueNs(const VideoState& video, std::optional<int64_t> repeatDueMs,
                     std::optional<int64_t> clockStepNs) const;
  // Since the last poll nothing a player could tell changed, and that poll found no key.
  bool QuietPass(const VideoState& video) const;

  const PaceClock& clock_;
  int64_t originNs_;
  int64_t frameIntervalNs_ = 1000000000 / 60;
  std::optional<int64_t> lastEmptyPollNs_;
  uint32_t idleChanges_ = 0;
  int64_t idleSinceNs_ = 0;
  int clockReads_ = 0;
  uint32_t speakerChanges_ = 0;
  // The screen's and the speaker's changes as the last poll found them.
  uint32_t polledChanges_ = 0;
  uint32_t polledSpeakerChanges_ = 0;
  int64_t lastPumpNs_ = 0;
  bool presentNeeded_ = true;
  uint32_t presentedChanges_ = 0;
  uint32_t presentedPhase_ = 0;
  int64_t lastPresentNs_ = 0;
  // A key was taken since the last frame: the next frame may be its answer.
  bool keySincePresent_ = false;
};
