#include "pc/keyboard/key_translation.h"

#include <array>
#include <cstddef>
#include <optional>

#include "pc/keyboard/key_table.h"

namespace {

// Scan codes of the letter keys A to Z where they sit on the PC keyboard (rows Q..P, A..L, Z..M).
constexpr std::array<uint8_t, 26> LetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                     36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                     31, 20, 22, 47, 17, 45, 21, 44};

// The PC key of each kind that stands for one key.
struct KindKey {
  KeyKind Kind;
  uint8_t Scan;
};
constexpr KindKey SingleKeys[] = {
    {KeyKind::Escape, 1},       {KeyKind::Minus, 12},       {KeyKind::Equals, 13},
    {KeyKind::Backspace, 14},   {KeyKind::Tab, 15},         {KeyKind::Enter, 28},
    {KeyKind::KeypadEnter, 28}, {KeyKind::KeypadSlash, 53}, {KeyKind::KeypadStar, 55},
    {KeyKind::Home, 71},        {KeyKind::Up, 72},          {KeyKind::PageUp, 73},
    {KeyKind::KeypadMinus, 74}, {KeyKind::Left, 75},        {KeyKind::Centre, 76},
    {KeyKind::Right, 77},       {KeyKind::KeypadPlus, 78},  {KeyKind::End, 79},
    {KeyKind::Down, 80},        {KeyKind::PageDown, 81},    {KeyKind::Insert, 82},
    {KeyKind::Delete, 83},
};

// A key that has no row: a character key of the main block, whose characters the layout decides
// (Ctrl combinations bring no text anyway; Alt with one gave nothing), or one that gives no code
// of its own, as the shift keys and the function keys the PC lacked.
constexpr KeyCodes CharacterKey = {0,
                                   {KeyAction::Text, {}},
                                   {KeyAction::Text, {}},
                                   {KeyAction::Text, {}},
                                   {KeyAction::Swallow, {}}};
constexpr KeyCodes NoCodes = {0,
                              {KeyAction::Swallow, {}},
                              {KeyAction::Swallow, {}},
                              {KeyAction::Swallow, {}},
                              {KeyAction::Swallow, {}}};

std::optional<uint8_t> ScanCodeOf(const KeyStroke& k) {
  const int n = k.Number;
  switch (k.Kind) {
    case KeyKind::Letter:
      if (n < 0 || n > 25) return std::nullopt;
      return LetterScanCodes[static_cast<size_t>(n)];
    case KeyKind::Digit:
      // The main row runs from 1 to 9, then 0.
      if (n < 0 || n > 9) return std::nullopt;
      return static_cast<uint8_t>(n == 0 ? 11 : n + 1);
    case KeyKind::Function:
      // F11 and F12 came with the enhanced keyboard, after the keypad's codes.
      if (n >= 1 && n <= 10) return static_cast<uint8_t>(58 + n);
      if (n == 11 || n == 12) return static_cast<uint8_t>(76 + n);
      return std::nullopt;
    default:
      for (const KindKey& key : SingleKeys)
        if (key.Kind == k.Kind) return key.Scan;
      return std::nullopt;
  }
}

// The keys that hold the program rather than give codes. Pause with Ctrl was Break, which the game
// never asked for; Num Lock with Ctrl was the Pause key of the keyboards that had none. Alt comes
// first, as in the table.
KeyTranslation PauseKey(const KeyStroke& k) {
  const bool pauses = k.Kind == KeyKind::Pause ? !k.Ctrl : (k.Ctrl && !k.Alt);
  return {pauses ? KeyAction::Pause : KeyAction::Swallow, {}};
}

}  // namespace

KeyTranslation TranslateKey(const KeyStroke& k) {
  if (k.Kind == KeyKind::Pause || k.Kind == KeyKind::NumLock) return PauseKey(k);
  const std::optional<uint8_t> scan = ScanCodeOf(k);
  const KeyCodes* codes = scan ? FindKeyCodes(*scan) : nullptr;
  if (codes == nullptr) codes = k.Kind == KeyKind::Other ? &CharacterKey : &NoCodes;
  // The BIOS asked for Alt first, then Ctrl, then Shift.
  if (k.Alt) return codes->Alt;
  if (k.Ctrl) return codes->Ctrl;
  return k.Shift ? codes->Shift : codes->Plain;
}
