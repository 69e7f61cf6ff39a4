// The keyboard's own repeat: the last key pressed repeats its codes after half a second, about
// 10.9 times a second, while it is held. The desktop's repeat events are not used, so that the
// pace is the PC's whatever the desktop is set to.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/keyboard/pc_keys.h"

class Typematic {
 public:
  static constexpr int64_t DelayMs = 500;
  static constexpr int64_t RepeatsPerTenSeconds = 109;

  // A new key goes down: it becomes the one that repeats (a modifier, which gives nothing,
  // stops the repeat of the key before, as on the PC).
  void Press(int64_t keyId, int64_t nowMs, bool repeats);
  // The codes that the key just pressed gave (from its key or its text event).
  void AddCode(const PcKey& key);
  void Release(int64_t keyId);
  void Stop();
  // How many repeats are due by nowMs; they count as delivered.
  int TakeDue(int64_t nowMs);
  // When the next repeat is due, if one is.
  std::optional<int64_t> NextDueMs() const;
  const std::vector<PcKey>& Codes() const { return codes_; }

 private:
  bool Active() const { return held_ && repeats_ && !codes_.empty(); }
  int64_t NextMs() const { return pressMs_ + DelayMs + count_ * 10000 / RepeatsPerTenSeconds; }

  int64_t keyId_ = 0;
  bool held_ = false;
  bool repeats_ = false;
  int64_t pressMs_ = 0;
  int64_t count_ = 0;
  std::vector<PcKey> codes_;
};
