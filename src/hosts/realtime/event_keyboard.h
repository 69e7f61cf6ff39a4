// The PC keyboard fed from key and text events, the window's and the web page's alike: the host
// turns its key events into KeyStrokes and hands their text on, and this part decides which codes
// reach the buffer, keeps the typematic repeat, drops the text of keys that gave their codes
// already, and pauses and ends a pause as the BIOS did.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/keyboard/key_translation.h"
#include "pc/keyboard/pc_keyboard.h"
#include "pc/keyboard/typematic.h"

class EventKeyboard {
 public:
  // A key went down at nowMs; keyId tells it from the other keys when it comes up again.
  void KeyDown(const KeyStroke& stroke, int64_t keyId, int64_t nowMs);
  // The window or the page repeats a held key: the typematic repeats at the PC's pace instead, and
  // the text of the repeat goes with it.
  void EventRepeat() { textOwner_ = TextOwner::SpecialKey; }
  // A key combination that the host keeps for itself (Alt+Enter): nothing of it reaches the game.
  void TakenByHost();
  void KeyUp(int64_t keyId);
  void Text(const char* utf8);
  // The window lost the keyboard: no key is held any more as far as it can tell.
  void FocusLost() { typematic_.Stop(); }
  // The player has left the window or the page: the keyboard holds the program until a key comes
  // once they are back.
  void PauseWhileAway() {
    typematic_.Stop();
    keys_.Pause(PcKeyboard::PauseCause::Away);
  }

  // The repeats due by nowMs into the buffer.
  void Repeat(int64_t nowMs);
  std::optional<int64_t> NextRepeatMs() const { return typematic_.NextDueMs(); }

  PcKeyboard& Keys() { return keys_; }
  const PcKeyboard& Keys() const { return keys_; }

 private:
  // Which kind of key press the next text event belongs to.
  enum class TextOwner { None, CharacterKey, SpecialKey };

  void KeyDownWhilePaused(const KeyStroke& stroke, const KeyTranslation& translation, int64_t keyId,
                          int64_t nowMs);

  PcKeyboard keys_;
  Typematic typematic_;
  TextOwner textOwner_ = TextOwner::None;
};
