#include "pc/keyboard/key_translation.h"

#include <array>
#include <cstddef>

namespace {

// Scan codes of the letter keys A to Z where they sit on the PC keyboard (rows Q..P, A..L, Z..M).
constexpr std::array<uint8_t, 26> LetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                     36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                     31, 20, 22, 47, 17, 45, 21, 44};

struct CursorCodes {
  KeyKind kind;
  uint8_t plain;
  uint8_t withCtrl;
};
constexpr CursorCodes CursorBlock[] = {
    {KeyKind::Home, ScanHome, ScanCtrlHome},    {KeyKind::Up, ScanUp, ScanCtrlUp},
    {KeyKind::PageUp, ScanPgUp, ScanCtrlPgUp},  {KeyKind::Left, ScanLeft, ScanCtrlLeft},
    {KeyKind::Right, ScanRight, ScanCtrlRight}, {KeyKind::End, ScanEnd, ScanCtrlEnd},
    {KeyKind::Down, ScanDown, ScanCtrlDown},    {KeyKind::PageDown, ScanPgDn, ScanCtrlPgDn},
    {KeyKind::Insert, ScanIns, ScanCtrlIns},    {KeyKind::Delete, ScanDel, ScanCtrlDel},
};

constexpr KeyTranslation Deliver(uint8_t character) {
  return {KeyAction::Deliver, {character, 0}};
}
constexpr KeyTranslation Extended(uint8_t scan) {
  return {KeyAction::Deliver, {ExtendedKey, scan}};
}
constexpr KeyTranslation Swallow() {
  return {KeyAction::Swallow, {}};
}
constexpr KeyTranslation FromText() {
  return {KeyAction::Text, {}};
}

uint8_t Plus(uint8_t base, int offset) {
  return static_cast<uint8_t>(base + offset);
}

KeyTranslation FunctionKey(const KeyStroke& k) {
  if (k.number >= 1 && k.number <= 10) {
    const uint8_t f1 = k.alt ? ScanAltF1 : k.ctrl ? ScanCtrlF1 : k.shift ? ScanShiftF1 : ScanF1;
    return Extended(Plus(f1, k.number - 1));
  }
  if (k.number == 11 || k.number == 12) {
    const uint8_t f11 = k.alt     ? ScanAltF11
                        : k.ctrl  ? ScanCtrlF11
                        : k.shift ? ScanShiftF11
                                  : ScanF11;
    return Extended(Plus(f11, k.number - 11));
  }
  return Swallow();
}

KeyTranslation CursorKey(const KeyStroke& k) {
  if (k.alt) return Swallow();
  for (const CursorCodes& c : CursorBlock) {
    if (c.kind == k.kind) return Extended(k.ctrl ? c.withCtrl : c.plain);
  }
  return Swallow();
}

KeyTranslation LetterKey(const KeyStroke& k) {
  if (k.number < 0 || k.number > 25) return FromText();
  if (k.alt) return Extended(LetterScanCodes[static_cast<size_t>(k.number)]);
  if (k.ctrl) return Deliver(Plus(1, k.number));  // Ctrl+A is 1, Ctrl+Z 26
  return FromText();
}

KeyTranslation DigitKey(const KeyStroke& k) {
  if (k.number < 0 || k.number > 9) return FromText();
  if (k.alt) return Extended(k.number == 0 ? ScanAlt0 : Plus(ScanAlt1, k.number - 1));
  if (k.ctrl) {
    if (k.number == 2) return Extended(ScanCtrl2);
    if (k.number == 6) return Deliver(KeyCtrl6);
    return Swallow();
  }
  return FromText();
}

// The keypad's operators give their characters whatever the layout says.
KeyTranslation KeypadOperator(const KeyStroke& k, uint8_t character) {
  return k.alt ? Swallow() : Deliver(character);
}

}  // namespace

KeyTranslation TranslateKey(const KeyStroke& k) {
  switch (k.kind) {
    case KeyKind::Other:
      // Alt with a punctuation key gave nothing; Ctrl combinations bring no text anyway.
      return k.alt ? Swallow() : FromText();
    case KeyKind::Modifier:
    case KeyKind::Centre:
      return Swallow();
    case KeyKind::Enter:
    case KeyKind::KeypadEnter:
      if (k.alt) return Swallow();
      return Deliver(k.ctrl ? KeyCtrlEnter : KeyEnter);
    case KeyKind::Escape:
      return Deliver(KeyEsc);
    case KeyKind::Tab:
      if (k.ctrl || k.alt) return Swallow();
      return k.shift ? Extended(ScanShiftTab) : Deliver(KeyTab);
    case KeyKind::Backspace:
      if (k.alt) return Swallow();
      return Deliver(k.ctrl ? KeyCtrlBackspace : KeyBackspace);
    case KeyKind::Function:
      return FunctionKey(k);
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
      return CursorKey(k);
    case KeyKind::Letter:
      return LetterKey(k);
    case KeyKind::Digit:
      return DigitKey(k);
    case KeyKind::Minus:
      if (k.alt) return Extended(ScanAltMinus);
      if (k.ctrl) return Deliver(KeyCtrlMinus);
      return FromText();
    case KeyKind::Equals:
      if (k.alt) return Extended(ScanAltEquals);
      return k.ctrl ? Swallow() : FromText();
    case KeyKind::KeypadStar:
      return KeypadOperator(k, '*');
    case KeyKind::KeypadMinus:
      return KeypadOperator(k, '-');
    case KeyKind::KeypadSlash:
      return KeypadOperator(k, '/');
    case KeyKind::KeypadPlus:
      return KeypadOperator(k, '+');
  }
  return FromText();
}
