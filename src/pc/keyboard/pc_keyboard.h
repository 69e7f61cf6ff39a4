// The PC's keyboard as every host gives it to the game: the BIOS buffer of 15 keys, the Insert
// toggle that the BIOS kept beside it, and its hold state (the Pause key). A host presses keys into
// it, the game reads them out. A key that finds the buffer full is lost; reading an extended key
// gives 0 first and its scan code at the next read, as DOS did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "pc/keyboard/pc_keys.h"

class PcKeyboard {
 public:
  static constexpr size_t Capacity = 15;

  // Why the keyboard holds the program: the player pressed Pause (or Ctrl+Num Lock), or the host
  // holds it while the player is away (the window lost the focus, the page was hidden).
  enum class PauseCause : uint8_t { Key, Away };

  // A key press; false when the buffer was full and the key is lost, or when it ended a pause.
  bool Press(const PcKey& key);
  // A press of the Insert key: the BIOS flips its toggle even when the buffer has no room for the
  // key's codes. One that ends a pause flips nothing.
  bool PressInsert(const PcKey& key);

  // The BIOS's hold state: the keyboard routine loops (pause_hold.h) until a key ends it. The keys
  // already in the buffer wait there meanwhile. Away wins over Key while the pause lasts, so that
  // a pause that began at the key stays silent once the player has left too.
  void Pause(PauseCause cause);
  bool Paused() const { return pause_.has_value(); }
  bool PausedAway() const { return pause_ == PauseCause::Away; }
  // A key went down while paused: it ends the pause and is thrown away, as the BIOS threw away the
  // key that ended its hold. A host calls it for keys that bring no codes of their own (a
  // combination the PC gave nothing for); Press and PressInsert do it themselves.
  void EndPause() { pause_.reset(); }
  bool Full() const { return keys_.size() >= Capacity; }
  bool Waiting() const { return pendingScan_.has_value() || !keys_.empty(); }
  // Only when Waiting(): a character, or 0 and at the next read the scan code.
  uint8_t Read();
  bool InsertOn() const { return insert_; }

 private:
  std::deque<PcKey> keys_;
  // The scan code of the extended key last read, which has left the buffer already.
  std::optional<uint8_t> pendingScan_;
  bool insert_ = false;
  std::optional<PauseCause> pause_;
};
