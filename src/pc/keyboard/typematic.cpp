/*
 * Works out the repeats of one held key from its press time, so that a late poll gets every repeat
 * it missed.
 */
#include "pc/keyboard/typematic.h"

void Typematic::Press(int64_t keyId, int64_t nowMs, bool repeats) {
  keyId_ = keyId;
  held_ = true;
  repeats_ = repeats;
  pressMs_ = nowMs;
  count_ = 0;
  codes_.clear();
}

void Typematic::AddCode(const PcKey& key) {
  if (held_) codes_.push_back(key);
}

void Typematic::Release(int64_t keyId) {
  if (held_ && keyId == keyId_) Stop();
}

void Typematic::Stop() {
  held_ = false;
  codes_.clear();
}

int Typematic::TakeDue(int64_t nowMs) {
  if (!Active()) return 0;
  int due = 0;
  // Pressed at 0, the repeats fall at 500, 591 and 683 ms, so a first call at 600 returns 2.
  while (NextMs() <= nowMs) {
    ++count_;
    ++due;
  }
  return due;
}

std::optional<int64_t> Typematic::NextDueMs() const {
  if (!Active()) return std::nullopt;
  return NextMs();
}
