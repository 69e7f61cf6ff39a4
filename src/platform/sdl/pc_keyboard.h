// The PC keyboard as the game knows it, built from a desktop's key and text events: which codes a
// key press gives, the BIOS keyboard buffer and the typematic repeat. Nothing here knows SDL; the
// window turns its events into KeyStrokes and text, and this part decides what the game reads.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/pc_keys.h"

// The keys whose codes do not come from the desktop's text: the layout decides characters, the
// key itself decides control codes and extended keys.
enum class KeyKind : uint8_t {
  Other,  // a character key: its text event decides
  Modifier,
  Enter,
  Escape,
  Tab,
  Backspace,
  Function,  // number 1 to 12
  Home,
  Up,
  PageUp,
  Left,
  Centre,  // keypad 5 without Num Lock
  Right,
  End,
  Down,
  PageDown,
  Insert,
  Delete,
  Letter,  // number 0 to 25 for A to Z
  Digit,   // number 0 to 9, the main row
  Minus,   // the main row's - and =
  Equals,
  KeypadStar,
  KeypadMinus,
  KeypadSlash,
  KeypadPlus,
  KeypadEnter,
};

struct KeyStroke {
  KeyKind kind = KeyKind::Other;
  int number = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

enum class KeyAction : uint8_t {
  Text,     // the key's text event gives the characters
  Deliver,  // the key gives PcKey; its text event, if any, is dropped
  Swallow,  // the PC gave nothing for this combination; its text event is dropped too
};

struct KeyTranslation {
  KeyAction action = KeyAction::Text;
  PcKey key;
};

// Scan codes of the letter keys A to Z where they sit on the PC keyboard (rows Q..P, A..L, Z..M).
inline constexpr std::array<uint8_t, 26> LetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                            36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                            31, 20, 22, 47, 17, 45, 21, 44};

inline constexpr uint8_t InsertScan = 82;

namespace pc_keyboard_detail {

struct CursorCodes {
  KeyKind kind;
  uint8_t plain;
  uint8_t withCtrl;  // 0: none
};
inline constexpr CursorCodes CursorBlock[] = {
    {KeyKind::Home, 71, 119},   {KeyKind::Up, 72, 141},       {KeyKind::PageUp, 73, 132},
    {KeyKind::Left, 75, 115},   {KeyKind::Right, 77, 116},    {KeyKind::End, 79, 117},
    {KeyKind::Down, 80, 145},   {KeyKind::PageDown, 81, 118}, {KeyKind::Insert, 82, 146},
    {KeyKind::Delete, 83, 147},
};

inline constexpr KeyTranslation Deliver(uint8_t character, uint8_t scan = 0) {
  return {KeyAction::Deliver, {character, scan}};
}
inline constexpr KeyTranslation Extended(uint8_t scan) {
  return Deliver(0, scan);
}
inline constexpr KeyTranslation Swallow() {
  return {KeyAction::Swallow, {}};
}
inline constexpr KeyTranslation FromText() {
  return {KeyAction::Text, {}};
}

}  // namespace pc_keyboard_detail

// What the BIOS of an AT gave for the key and its shift state.
inline KeyTranslation TranslateKey(const KeyStroke& k) {
  using namespace pc_keyboard_detail;
  switch (k.kind) {
    case KeyKind::Other:
      // Alt with a punctuation key gave nothing; Ctrl combinations bring no text anyway.
      return k.alt ? Swallow() : FromText();
    case KeyKind::Modifier:
      return Swallow();
    case KeyKind::Enter:
    case KeyKind::KeypadEnter:
      if (k.alt) return Swallow();
      return Deliver(k.ctrl ? 10 : 13);
    case KeyKind::Escape:
      return Deliver(27);
    case KeyKind::Tab:
      if (k.ctrl || k.alt) return Swallow();
      return k.shift ? Extended(15) : Deliver(9);
    case KeyKind::Backspace:
      if (k.alt) return Swallow();
      return Deliver(k.ctrl ? 127 : 8);
    case KeyKind::Function: {
      if (k.number >= 1 && k.number <= 10) {
        const uint8_t base = k.alt ? 104 : k.ctrl ? 94 : k.shift ? 84 : 59;
        return Extended(static_cast<uint8_t>(base + k.number - 1));
      }
      if (k.number == 11 || k.number == 12) {
        const uint8_t base = k.alt ? 139 : k.ctrl ? 137 : k.shift ? 135 : 133;
        return Extended(static_cast<uint8_t>(base + k.number - 11));
      }
      return Swallow();
    }
    case KeyKind::Centre:
      return Swallow();
    case KeyKind::Home:
    case KeyKind::Up:
    case KeyKind::PageUp:
    case KeyKind::Left:
    case KeyKind::Right:
    case KeyKind::End:
    case KeyKind::Down:
    case KeyKind::PageDown:
    case KeyKind::Insert:
    case KeyKind::Delete:
      if (k.alt) return Swallow();
      for (const CursorCodes& c : CursorBlock) {
        if (c.kind == k.kind) return Extended(k.ctrl ? c.withCtrl : c.plain);
      }
      return Swallow();
    case KeyKind::Letter:
      if (k.number < 0 || k.number > 25) return FromText();
      if (k.alt) return Extended(LetterScanCodes[static_cast<size_t>(k.number)]);
      if (k.ctrl) return Deliver(static_cast<uint8_t>(k.number + 1));
      return FromText();
    case KeyKind::Digit:
      if (k.number < 0 || k.number > 9) return FromText();
      // Alt with 1 to 9 and 0 gives 120 to 129: the digits in keyboard order, 0 last.
      if (k.alt) return Extended(static_cast<uint8_t>(k.number == 0 ? 129 : 119 + k.number));
      if (k.ctrl) {
        if (k.number == 2) return Extended(3);
        if (k.number == 6) return Deliver(30);
        return Swallow();
      }
      return FromText();
    case KeyKind::Minus:
      if (k.alt) return Extended(130);
      if (k.ctrl) return Deliver(31);
      return FromText();
    case KeyKind::Equals:
      if (k.alt) return Extended(131);
      return k.ctrl ? Swallow() : FromText();
    case KeyKind::KeypadStar:
      return k.alt ? Swallow() : Deliver('*');
    case KeyKind::KeypadMinus:
      return k.alt ? Swallow() : Deliver('-');
    case KeyKind::KeypadSlash:
      return k.alt ? Swallow() : Deliver('/');
    case KeyKind::KeypadPlus:
      return k.alt ? Swallow() : Deliver('+');
  }
  return FromText();
}

// The characters of a text event in the PC's character set; characters the PC cannot show are
// dropped, as are control characters (those come from the key events).
inline std::vector<uint8_t> TextToCp437(const std::string& utf8) {
  std::vector<uint8_t> codes;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> character = NextUtf8(utf8, pos);
    if (!character || *character < 0x20 || *character == 0x7F) continue;
    const std::optional<uint8_t> code = UnicodeToCp437(*character);
    if (code) codes.push_back(*code);
  }
  return codes;
}

// The BIOS keyboard buffer: 15 keys; a key that finds it full is lost. Reading an extended key
// gives 0 first and its scan code at the next read, as DOS did.
class KeyBuffer {
 public:
  static constexpr size_t Capacity = 15;

  bool Push(const PcKey& key) {
    if (keys_.size() >= Capacity) return false;
    keys_.push_back(key);
    return true;
  }
  bool Waiting() const { return pendingScan_.has_value() || !keys_.empty(); }
  // Only when Waiting().
  uint8_t Read() {
    if (pendingScan_) {
      const uint8_t scan = *pendingScan_;
      pendingScan_.reset();
      return scan;
    }
    const PcKey key = keys_.front();
    keys_.pop_front();
    if (key.character == 0) pendingScan_ = key.scan;
    return key.character;
  }

 private:
  std::deque<PcKey> keys_;
  std::optional<uint8_t> pendingScan_;
};

// The keyboard's own repeat: the last key pressed repeats its codes after half a second, about
// 10.9 times a second, while it is held. The desktop's repeat events are not used, so that the
// pace is the PC's whatever the desktop is set to.
class Typematic {
 public:
  static constexpr int64_t DelayMs = 500;
  static constexpr int64_t RepeatsPerTenSeconds = 109;

  // A new key goes down: it becomes the one that repeats (a modifier, which gives nothing,
  // stops the repeat of the key before, as on the PC).
  void Press(int64_t keyId, int64_t nowMs, bool repeats) {
    keyId_ = keyId;
    held_ = true;
    repeats_ = repeats;
    pressMs_ = nowMs;
    count_ = 0;
    codes_.clear();
  }
  // The codes that the key just pressed gave (from its key or its text event).
  void AddCode(const PcKey& key) {
    if (held_) codes_.push_back(key);
  }
  void Release(int64_t keyId) {
    if (held_ && keyId == keyId_) Stop();
  }
  void Stop() {
    held_ = false;
    codes_.clear();
  }
  // How many repeats are due by nowMs; they count as delivered.
  int TakeDue(int64_t nowMs) {
    if (!Active()) return 0;
    int due = 0;
    while (NextMs() <= nowMs) {
      ++count_;
      ++due;
    }
    return due;
  }
  // When the next repeat is due, if one is.
  std::optional<int64_t> NextDueMs() const {
    if (!Active()) return std::nullopt;
    return NextMs();
  }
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
