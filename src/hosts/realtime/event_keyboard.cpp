#include "hosts/realtime/event_keyboard.h"

#include "pc/keyboard/typed_text.h"

void EventKeyboard::KeyDown(const KeyStroke& stroke, int64_t keyId, int64_t nowMs) {
  textOwner_ = TextOwner::SpecialKey;
  const KeyTranslation translation = TranslateKey(stroke);
  if (keys_.Paused()) return KeyDownWhilePaused(stroke, translation, keyId, nowMs);
  const bool insertKey = stroke.Kind == KeyKind::Insert;
  // The Insert key does not repeat: the BIOS ignored its make codes while it was held. Nor does
  // Pause, which also ends the repeat of the key held before it.
  typematic_.Press(keyId, nowMs, !insertKey && translation.Action != KeyAction::Pause);
  switch (translation.Action) {
    case KeyAction::Text:
      textOwner_ = TextOwner::CharacterKey;
      break;
    case KeyAction::Deliver:
      if (insertKey) {
        keys_.PressInsert(translation.Key);
      } else {
        keys_.Press(translation.Key);
      }
      typematic_.AddCode(translation.Key);
      break;
    case KeyAction::Swallow:
      break;
    case KeyAction::Pause:
      keys_.Pause(PcKeyboard::PauseCause::Key);
      break;
  }
}

// The key that ends the pause is thrown away whole: its codes, its text and its repeats. The shift
// keys and the locks leave the pause as it is, Num Lock above all, and so does Pause again.
void EventKeyboard::KeyDownWhilePaused(const KeyStroke& stroke, const KeyTranslation& translation,
                                       int64_t keyId, int64_t nowMs) {
  typematic_.Press(keyId, nowMs, false);
  const bool holds = stroke.Kind == KeyKind::Modifier || stroke.Kind == KeyKind::NumLock ||
                     translation.Action == KeyAction::Pause;
  if (!holds) keys_.EndPause();
}

void EventKeyboard::TakenByHost() {
  textOwner_ = TextOwner::SpecialKey;
  typematic_.Stop();
}

void EventKeyboard::KeyUp(int64_t keyId) {
  typematic_.Release(keyId);
  textOwner_ = TextOwner::None;
}

// A key handled as a special key (keypad operators, Alt and Ctrl combinations, repeats) must not
// arrive a second time through its text. Text that no key press announced (an input method, a key
// the desktop maps on the fly) is taken as it comes.
void EventKeyboard::Text(const char* utf8) {
  const TextOwner owner = textOwner_;
  textOwner_ = TextOwner::None;
  if (owner == TextOwner::SpecialKey) return;
  for (const uint8_t code : TextToCp437(utf8)) {
    const PcKey key{code, 0};
    keys_.Press(key);
    if (owner == TextOwner::CharacterKey) typematic_.AddCode(key);
  }
}

void EventKeyboard::Repeat(int64_t nowMs) {
  for (int due = typematic_.TakeDue(nowMs); due > 0; --due) {
    for (const PcKey& key : typematic_.Codes()) keys_.Press(key);
  }
}
