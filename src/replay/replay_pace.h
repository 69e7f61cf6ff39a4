// The pace of a replay in a window: the recorded time it has reached by the wall clock, paused or
// at 1/4x to 16x.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the keyboard does while a replay runs in a window.
enum class ReplayControl { None, Pause, Faster, Slower, End };

class ReplayPace {
 public:
  static constexpr int SlowestStep = -2;  // 1/4x
  static constexpr int FastestStep = 4;   // 16x
  // A replay behind its recording by more than this (the game took longer, the window was held)
  // keeps its pace from where it is instead of rushing to catch up.
  static constexpr int64_t LongestCatchUpMs = 250;

  // The replay starts at recorded time 0 at nowNs.
  explicit ReplayPace(int64_t nowNs) : baseNs_(nowNs) {}

  // The recorded time reached at nowNs.
  int64_t RunMsAt(int64_t nowNs) const;
  // How long until the recorded time runMs is reached; 0 when it has been, none while paused.
  std::optional<int64_t> NsUntil(int64_t runMs, int64_t nowNs);

  void TogglePause(int64_t nowNs);
  void Faster(int64_t nowNs) { SetStep(step_ + 1, nowNs); }
  void Slower(int64_t nowNs) { SetStep(step_ - 1, nowNs); }
  bool Paused() const { return paused_; }
  bool FasterThanRecorded() const { return step_ > 0; }
  // "1/4x", "1x", "16x".
  std::string PaceText() const;

 private:
  void SetStep(int step, int64_t nowNs);
  void Rebase(int64_t runUs, int64_t nowNs);
  int64_t RunUsAt(int64_t nowNs) const;

  int64_t baseRunUs_ = 0;
  int64_t baseNs_;
  int step_ = 0;  // the pace is 2 to this power
  bool paused_ = false;
};
