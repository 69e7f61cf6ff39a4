/*
 * Checks what TranslateKey makes of a keystroke: an action (Deliver, Text, Swallow or Pause) and,
 * for Deliver, a PcKey holding a character and a scan code. Small helpers build the strokes, and
 * the modifier helpers wrap one another to combine. The tests walk tables of strokes and put the
 * row into the failure message, so that a broken entry can be found without a debugger.
 */
#include <gtest/gtest.h>

#include "pc/keyboard/key_translation.h"

namespace {

// What number means depends on the kind: a letter counts from 0 for A to 25 for Z, a digit is its
// own value and a function key counts from 1. The modifiers keep KeyStroke's defaults, and the
// tables rely on those being off.
KeyStroke Key(KeyKind kind, int number = 0) {
  KeyStroke k;
  k.Kind = kind;
  k.Number = number;
  return k;
}
// The modifier helpers take the stroke by value and return the changed copy, so they nest in any
// order: Shift(Ctrl(k)) has both flags set and k itself stays as it was.
KeyStroke Shift(KeyStroke k) {
  k.Shift = true;
  return k;
}
KeyStroke Ctrl(KeyStroke k) {
  k.Ctrl = true;
  return k;
}
KeyStroke Alt(KeyStroke k) {
  k.Alt = true;
  return k;
}

struct CodeCase {
  const char* Name;
  KeyStroke Stroke;
  // 0 marks an extended key, whose code is then in Scan: Up is character 0 with scan code 72.
  int Character;
  int Scan;  // 0 with a character other than 0: a plain character
};

TEST(KeyTranslation, SpecialKeysGiveThePcCodes) {
  // Ctrl with a letter gives the letter's index plus 1, so A (0) gives 1 and Z (25) gives 26, with
  // or without Shift. Alt with the digits 1 to 9 gives 119 plus the digit, and 0 comes after 9
  // with 129, as it does on the keyboard's top row.
  const CodeCase cases[] = {
      {"Enter", Key(KeyKind::Enter), 13, 0},
      {"keypad Enter", Key(KeyKind::KeypadEnter), 13, 0},
      {"Ctrl+Enter", Ctrl(Key(KeyKind::Enter)), 10, 0},
      {"Esc", Key(KeyKind::Escape), 27, 0},
      {"Tab", Key(KeyKind::Tab), 9, 0},
      {"Shift+Tab", Shift(Key(KeyKind::Tab)), 0, 15},
      {"Backspace", Key(KeyKind::Backspace), 8, 0},
      {"F11", Key(KeyKind::Function, 11), 0, 133},
      {"F12", Key(KeyKind::Function, 12), 0, 134},
      {"Home", Key(KeyKind::Home), 0, 71},
      {"Up", Key(KeyKind::Up), 0, 72},
      {"PgUp", Key(KeyKind::PageUp), 0, 73},
      {"Left", Key(KeyKind::Left), 0, 75},
      {"Right", Key(KeyKind::Right), 0, 77},
      {"End", Key(KeyKind::End), 0, 79},
      {"Down", Key(KeyKind::Down), 0, 80},
      {"PgDn", Key(KeyKind::PageDown), 0, 81},
      {"Ins", Key(KeyKind::Insert), 0, 82},
      {"Del", Key(KeyKind::Delete), 0, 83},
      {"Shift+Home", Shift(Key(KeyKind::Home)), 0, 71},
      {"Ctrl+Left", Ctrl(Key(KeyKind::Left)), 0, 115},
      {"Ctrl+Right", Ctrl(Key(KeyKind::Right)), 0, 116},
      {"Ctrl+End", Ctrl(Key(KeyKind::End)), 0, 117},
      {"Ctrl+PgDn", Ctrl(Key(KeyKind::PageDown)), 0, 118},
      {"Ctrl+Home", Ctrl(Key(KeyKind::Home)), 0, 119},
      {"Ctrl+PgUp", Ctrl(Key(KeyKind::PageUp)), 0, 132},
      {"Ctrl+A", Ctrl(Key(KeyKind::Letter, 0)), 1, 0},
      {"Ctrl+Shift+Z", Shift(Ctrl(Key(KeyKind::Letter, 25))), 26, 0},
      {"Alt+1", Alt(Key(KeyKind::Digit, 1)), 0, 120},
      {"Alt+9", Alt(Key(KeyKind::Digit, 9)), 0, 128},
      {"Alt+0", Alt(Key(KeyKind::Digit, 0)), 0, 129},
      {"keypad *", Key(KeyKind::KeypadStar), '*', 0},
      {"keypad -", Key(KeyKind::KeypadMinus), '-', 0},
      {"keypad /", Key(KeyKind::KeypadSlash), '/', 0},
      {"keypad +", Key(KeyKind::KeypadPlus), '+', 0},
      {"Shift+keypad +", Shift(Key(KeyKind::KeypadPlus)), '+', 0},
  };
  for (const CodeCase& c : cases) {
    const KeyTranslation t = TranslateKey(c.Stroke);
    // The key is compared only for a delivered stroke, so a wrong action ends the test at that
    // row.
    ASSERT_EQ(t.Action, KeyAction::Deliver) << c.Name;
    // The casts are needed because braces refuse to narrow an int, and the outer parentheses keep
    // the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(t.Key, (PcKey{static_cast<uint8_t>(c.Character), static_cast<uint8_t>(c.Scan)}))
        << c.Name;
  }
}

TEST(KeyTranslation, FunctionKeysCountUpFromTheirShiftBase) {
  struct Base {
    const char* Name;
    // A plain function pointer is enough: the helpers fit as they are, and the lambda of the
    // unmodified row converts because it captures nothing.
    KeyStroke (*shift)(KeyStroke);
    int F1;
  };
  const Base bases[] = {{"plain", [](KeyStroke k) { return k; }, 59},
                        {"Shift", Shift, 84},
                        {"Ctrl", Ctrl, 94},
                        {"Alt", Alt, 104}};
  for (const Base& b : bases) {
    // The run stops at F10 because F11 and F12 do not continue it: plain F11 is 133, not 59 + 11 -
    // 1 = 69.
    for (int n = 1; n <= 10; ++n) {
      const KeyTranslation t = TranslateKey(b.shift(Key(KeyKind::Function, n)));
      EXPECT_EQ(t.Action, KeyAction::Deliver) << b.Name << " F" << n;
      // For example Shift+F10 is 84 + 10 - 1 = 93, just below the 94 of Ctrl+F1.
      EXPECT_EQ(t.Key, (PcKey{0, static_cast<uint8_t>(b.F1 + n - 1)})) << b.Name << " F" << n;
    }
  }
}

TEST(KeyTranslation, AltWithALetterGivesTheScanCodeOfItsKey) {
  // The letter keys' scan codes run along the three rows of the PC keyboard.
  const struct {
    const char* letters;
    // The scan code of the row's leftmost letter. The rows do not join up: P ends the first at 25
    // and A starts the second at 30.
    int first;
  } rows[] = {{"QWERTYUIOP", 16}, {"ASDFGHJKL", 30}, {"ZXCVBNM", 44}};
  int seen = 0;
  for (const auto& row : rows) {
    for (int i = 0; row.letters[i] != '\0'; ++i, ++seen) {
      // The stroke carries the place in the alphabet, the expected code the place in the row: S is
      // letter 18, but second in its row, so it must give 30 + 1 = 31.
      const int letter = row.letters[i] - 'A';
      const KeyTranslation t = TranslateKey(Alt(Key(KeyKind::Letter, letter)));
      EXPECT_EQ(t.Action, KeyAction::Deliver) << row.letters[i];
      EXPECT_EQ(t.Key, (PcKey{0, static_cast<uint8_t>(row.first + i)})) << row.letters[i];
    }
  }
  // 10 + 9 + 7 letters: a letter dropped from the rows above would otherwise go untested without
  // notice.
  EXPECT_EQ(seen, 26);
}

TEST(KeyTranslation, CharacterKeysLeaveTheirCharactersToTheText) {
  // The layout decides these characters: the key event must not deliver them a second time.
  const KeyStroke strokes[] = {Key(KeyKind::Letter, 7), Shift(Key(KeyKind::Letter, 7)),
                               Key(KeyKind::Digit, 4),  Shift(Key(KeyKind::Digit, 4)),
                               Key(KeyKind::Other),     Shift(Key(KeyKind::Other)),
                               Key(KeyKind::Minus),     Key(KeyKind::Equals)};
  for (const KeyStroke& k : strokes) {
    EXPECT_EQ(TranslateKey(k).Action, KeyAction::Text)
        << static_cast<int>(k.Kind) << " " << k.Number << " shift " << k.Shift;
  }
}

TEST(KeyTranslation, KeysThatGaveNothingSwallowTheirText) {
  // Alt with a punctuation key, a modifier, keypad 5 without Num Lock: the PC gave no code, so
  // whatever text the desktop makes of them must not reach the game either.
  const KeyStroke strokes[] = {Alt(Key(KeyKind::Other)), Key(KeyKind::Modifier),
                               Key(KeyKind::Centre), Alt(Key(KeyKind::KeypadPlus)),
                               Ctrl(Key(KeyKind::Digit, 1))};
  // The modifier matters here: keypad + alone is delivered and so is Alt with a digit, while Alt
  // with keypad + and Ctrl with the digit 1 give nothing.
  for (const KeyStroke& k : strokes) {
    EXPECT_EQ(TranslateKey(k).Action, KeyAction::Swallow) << static_cast<int>(k.Kind);
  }
}

// Pause, and Ctrl+Num Lock as the keyboards without a Pause key had it, hold the program; Ctrl
// turns Pause into Break, which gave the game nothing, and Num Lock alone is a lock like the
// others.
TEST(KeyTranslation, PauseAndCtrlNumLockPause) {
  // Ctrl works in opposite ways on the two keys: it takes the hold away from Pause and gives it to
  // Num Lock. Shift changes neither result. Alt leaves Pause alone but cancels the hold of
  // Ctrl+Num Lock.
  const struct {
    const char* Name;
    KeyStroke Stroke;
    KeyAction Action;
  } cases[] = {
      {"Pause", Key(KeyKind::Pause), KeyAction::Pause},
      {"Shift+Pause", Shift(Key(KeyKind::Pause)), KeyAction::Pause},
      {"Alt+Pause", Alt(Key(KeyKind::Pause)), KeyAction::Pause},
      {"Ctrl+Pause, Break", Ctrl(Key(KeyKind::Pause)), KeyAction::Swallow},
      {"Ctrl+Num Lock", Ctrl(Key(KeyKind::NumLock)), KeyAction::Pause},
      {"Ctrl+Shift+Num Lock", Shift(Ctrl(Key(KeyKind::NumLock))), KeyAction::Pause},
      {"Num Lock", Key(KeyKind::NumLock), KeyAction::Swallow},
      {"Shift+Num Lock", Shift(Key(KeyKind::NumLock)), KeyAction::Swallow},
      {"Ctrl+Alt+Num Lock", Alt(Ctrl(Key(KeyKind::NumLock))), KeyAction::Swallow},
  };
  for (const auto& c : cases) EXPECT_EQ(TranslateKey(c.Stroke).Action, c.Action) << c.Name;
}

}  // namespace
