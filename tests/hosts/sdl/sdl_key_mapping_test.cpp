// SDL's key events made up here, as a desktop would send them; no display is needed.
#include "hosts/sdl/sdl_key_mapping.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "pc/keyboard/key_translation.h"

namespace {

// Makes up SDL_Keysym values by hand and checks what the key mapping says of them, with no window
// and no event queue. Keysym fills in a key's place, code and modifiers, and Keypad does it for
// the number block. The tables of keys then go through StrokeOf to a kind and number, and in two
// tests on through TranslateKey to what the PC would do with the stroke. The other tests put their
// question straight to the function concerned, such as TogglesFullscreen or KeyIdOf. The tests
// share no state, so they can run in any order.
SDL_Keysym Keysym(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  // The braces zero the whole struct, so the member that is not set below holds no garbage.
  SDL_Keysym k{};
  k.scancode = scancode;
  k.sym = sym;
  k.mod = mod;
  return k;
}

// SDL forms the codes of its keypad keys from the scancode in the same way, so
// Keypad(SDL_SCANCODE_KP_8) carries SDLK_KP_8. Num Lock counts as off unless mod has KMOD_NUM.
SDL_Keysym Keypad(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  // Where the desktop follows Num Lock in the key code, only the position tells the keypad key.
  return Keysym(scancode, SDL_SCANCODE_TO_KEYCODE(scancode), mod);
}

// One row of a table for ExpectKinds: the key that goes in, and the kind and number that must come
// out of StrokeOf.
struct KindCase {
  const char* Name;
  SDL_Keysym Key;
  KeyKind Kind;
  // Only function keys, letters and digits use this: F10 gives 10, letters count from a as 0 so
  // that z gives 25, and a digit gives its own value. The rows of other kinds expect 0, so a
  // leftover number is caught too.
  int Number;
};

// A mismatch does not stop the loop, so one run reports every wrong row. The failures all point at
// the lines in here, and only the row's name tells which key was meant.
void ExpectKinds(const std::vector<KindCase>& cases) {
  for (const KindCase& c : cases) {
    const KeyStroke stroke = StrokeOf(c.Key);
    // As integers, the two kinds can be compared and printed by gtest without a printer for the
    // enum.
    EXPECT_EQ(static_cast<int>(stroke.Kind), static_cast<int>(c.Kind)) << c.Name;
    EXPECT_EQ(stroke.Number, c.Number) << c.Name;
  }
}

// The modifiers are left at KMOD_NONE here, which is what makes these cursor keys. Keypad 5 has a
// kind of its own, Centre, and is not dropped as Other.
TEST(SdlKeyMapping, TheKeypadWithoutNumLockIsTheCursorBlock) {
  ExpectKinds({
      {"keypad 7", Keypad(SDL_SCANCODE_KP_7), KeyKind::Home, 0},
      {"keypad 8", Keypad(SDL_SCANCODE_KP_8), KeyKind::Up, 0},
      {"keypad 9", Keypad(SDL_SCANCODE_KP_9), KeyKind::PageUp, 0},
      {"keypad 4", Keypad(SDL_SCANCODE_KP_4), KeyKind::Left, 0},
      {"keypad 5", Keypad(SDL_SCANCODE_KP_5), KeyKind::Centre, 0},
      {"keypad 6", Keypad(SDL_SCANCODE_KP_6), KeyKind::Right, 0},
      {"keypad 1", Keypad(SDL_SCANCODE_KP_1), KeyKind::End, 0},
      {"keypad 2", Keypad(SDL_SCANCODE_KP_2), KeyKind::Down, 0},
      {"keypad 3", Keypad(SDL_SCANCODE_KP_3), KeyKind::PageDown, 0},
      {"keypad 0", Keypad(SDL_SCANCODE_KP_0), KeyKind::Insert, 0},
      {"keypad .", Keypad(SDL_SCANCODE_KP_PERIOD), KeyKind::Delete, 0},
  });
}

// Checks StrokeOf and TranslateKey joined together, so a kind that one produces and the other does
// not turn into the right scan code shows up here.
TEST(SdlKeyMapping, TheKeypadGivesThePcCursorCodes) {
  // The whole way, from the event to what the game reads: the game's players steer with these.
  const struct {
    const char* name;
    SDL_Scancode scancode;
    uint8_t scan;
  } cases[] = {
      {"keypad 8", SDL_SCANCODE_KP_8, ScanUp},   {"keypad 2", SDL_SCANCODE_KP_2, ScanDown},
      {"keypad 4", SDL_SCANCODE_KP_4, ScanLeft}, {"keypad 6", SDL_SCANCODE_KP_6, ScanRight},
      {"keypad 7", SDL_SCANCODE_KP_7, ScanHome}, {"keypad 0", SDL_SCANCODE_KP_0, ScanIns}};
  for (const auto& c : cases) {
    const KeyTranslation t = TranslateKey(StrokeOf(Keypad(c.scancode)));
    // The key is compared only once the action is known to be Deliver. ASSERT leaves the whole
    // test, so the rows after a wrong action are not tried.
    ASSERT_EQ(t.Action, KeyAction::Deliver) << c.name;
    EXPECT_EQ(t.Key, (PcKey{ExtendedKey, c.scan})) << c.name;
  }
}

// Num Lock and Shift cancel each other: the keypad steers when both are off or both are on, and
// not when just one of them is. For keypad 8 that means Up with neither (tested above), Other with
// Num Lock, Other with Shift, and Up again with both.
TEST(SdlKeyMapping, ShiftTurnsNumLockRoundOnTheKeypad) {
  // Each Shift key has its own bit in the modifiers, so a mapping that tests only one of the bits
  // fails in one of the two rounds.
  const Uint16 shifts[] = {KMOD_LSHIFT, KMOD_RSHIFT};
  for (const Uint16 shift : shifts) {
    const std::string side = shift == KMOD_LSHIFT ? "left Shift" : "right Shift";
    ExpectKinds({
        {"Num Lock", Keypad(SDL_SCANCODE_KP_8, KMOD_NUM), KeyKind::Other, 0},
        {"Num Lock and Shift", Keypad(SDL_SCANCODE_KP_8, KMOD_NUM | shift), KeyKind::Up, 0},
        {"Shift alone", Keypad(SDL_SCANCODE_KP_8, shift), KeyKind::Other, 0},
        {"Num Lock and Shift, keypad 3", Keypad(SDL_SCANCODE_KP_3, KMOD_NUM | shift),
         KeyKind::PageDown, 0},
    });
    // Shift is still reported in the stroke although it has already served to cancel Num Lock.
    EXPECT_TRUE(StrokeOf(Keypad(SDL_SCANCODE_KP_8, KMOD_NUM | shift)).Shift) << side;
  }
}

// Unlike keypad 8, which turns into Other under Num Lock, these five keep their kind. The kinds
// are also distinct from those of the main block: KeypadEnter is not Enter, and KeypadMinus is not
// Minus.
TEST(SdlKeyMapping, TheKeypadOperatorsIgnoreNumLock) {
  for (const Uint16 mod : {Uint16{KMOD_NONE}, Uint16{KMOD_NUM}}) {
    ExpectKinds({
        {"keypad Enter", Keypad(SDL_SCANCODE_KP_ENTER, mod), KeyKind::KeypadEnter, 0},
        {"keypad *", Keypad(SDL_SCANCODE_KP_MULTIPLY, mod), KeyKind::KeypadStar, 0},
        {"keypad -", Keypad(SDL_SCANCODE_KP_MINUS, mod), KeyKind::KeypadMinus, 0},
        {"keypad /", Keypad(SDL_SCANCODE_KP_DIVIDE, mod), KeyKind::KeypadSlash, 0},
        {"keypad +", Keypad(SDL_SCANCODE_KP_PLUS, mod), KeyKind::KeypadPlus, 0},
    });
  }
}

// For letters the key code comes first and the place is the fallback. SDLK_z on the Y key gives
// 25, not 24. The code 0x430 is no Latin letter, so the place decides, and F is the sixth letter,
// number 5. With 0x436 on the semicolon key neither helps, and the kind is Other, as it is for ü.
TEST(SdlKeyMapping, KeysOfTheMainBlock) {
  ExpectKinds({
      {"F1", Keysym(SDL_SCANCODE_F1, SDLK_F1), KeyKind::Function, 1},
      {"F10", Keysym(SDL_SCANCODE_F10, SDLK_F10), KeyKind::Function, 10},
      {"F12", Keysym(SDL_SCANCODE_F12, SDLK_F12), KeyKind::Function, 12},
      {"a", Keysym(SDL_SCANCODE_A, SDLK_a), KeyKind::Letter, 0},
      {"z", Keysym(SDL_SCANCODE_Z, SDLK_z), KeyKind::Letter, 25},
      // A German layout puts z where a US keyboard has Y.
      {"z on the Y key", Keysym(SDL_SCANCODE_Y, SDLK_z), KeyKind::Letter, 25},
      {"0", Keysym(SDL_SCANCODE_0, SDLK_0), KeyKind::Digit, 0},
      {"9", Keysym(SDL_SCANCODE_9, SDLK_9), KeyKind::Digit, 9},
      {"Enter", Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), KeyKind::Enter, 0},
      {"Esc", Keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), KeyKind::Escape, 0},
      {"Tab", Keysym(SDL_SCANCODE_TAB, SDLK_TAB), KeyKind::Tab, 0},
      {"Backspace", Keysym(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), KeyKind::Backspace, 0},
      {"Up", Keysym(SDL_SCANCODE_UP, SDLK_UP), KeyKind::Up, 0},
      {"Down", Keysym(SDL_SCANCODE_DOWN, SDLK_DOWN), KeyKind::Down, 0},
      {"Insert", Keysym(SDL_SCANCODE_INSERT, SDLK_INSERT), KeyKind::Insert, 0},
      {"-", Keysym(SDL_SCANCODE_MINUS, SDLK_MINUS), KeyKind::Minus, 0},
      {"=", Keysym(SDL_SCANCODE_EQUALS, SDLK_EQUALS), KeyKind::Equals, 0},
      {"left Shift", Keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), KeyKind::Modifier, 0},
      {"Caps Lock", Keysym(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), KeyKind::Modifier, 0},
      {"ü", Keysym(SDL_SCANCODE_LEFTBRACKET, 0xFC), KeyKind::Other, 0},
      // A Cyrillic layout: the letter keys still count as letters, for Ctrl and Alt.
      {"Cyrillic on the F key", Keysym(SDL_SCANCODE_F, 0x430), KeyKind::Letter, 5},
      {"Cyrillic off the letters", Keysym(SDL_SCANCODE_SEMICOLON, 0x436), KeyKind::Other, 0},
  });
}

// AltGr serves to type characters, so it must not turn a key into an Alt or Ctrl combination. Some
// systems report it as right Alt with left Ctrl, and then that Ctrl must vanish as well. Ctrl with
// the left Alt is a real combination and keeps both flags.
TEST(SdlKeyMapping, AltGrIsNeitherAltNorCtrl) {
  const struct {
    const char* name;
    Uint16 mod;
    bool shift, ctrl, alt;
  } cases[] = {
      {"left Alt", KMOD_LALT, false, false, true},
      {"right Alt", KMOD_RALT, false, false, false},
      {"AltGr that also reports Ctrl", KMOD_RALT | KMOD_LCTRL, false, false, false},
      {"mode switch", KMOD_MODE, false, false, false},
      {"Ctrl", KMOD_RCTRL, false, true, false},
      {"Shift", KMOD_RSHIFT, true, false, false},
      {"Ctrl and left Alt", KMOD_LCTRL | KMOD_LALT, false, true, true},
  };
  for (const auto& c : cases) {
    const KeyStroke k = StrokeOf(Keysym(SDL_SCANCODE_Q, SDLK_q, c.mod));
    EXPECT_EQ(k.Shift, c.shift) << c.name;
    EXPECT_EQ(k.Ctrl, c.ctrl) << c.name;
    EXPECT_EQ(k.Alt, c.alt) << c.name;
  }
}

// The keys that hold the game, known by their codes, and what the PC made of them.
TEST(SdlKeyMapping, PauseAndCtrlNumLockHoldTheGame) {
  // The kind depends on the key alone; whether the game is held is settled only in the second
  // table, where Ctrl comes in.
  ExpectKinds({
      {"Pause", Keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE), KeyKind::Pause, 0},
      {"Num Lock", Keysym(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR), KeyKind::NumLock, 0},
  });
  // Ctrl works in opposite ways on the two keys: Num Lock pauses only with it, and Pause only
  // without it. Whether Num Lock is lit makes no difference, as the rows with KMOD_NUM show.
  const struct {
    const char* Name;
    SDL_Keysym Key;
    KeyAction Action;
  } cases[] = {
      {"Pause", Keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE), KeyAction::Pause},
      {"Ctrl+Num Lock", Keysym(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_LCTRL),
       KeyAction::Pause},
      {"right Ctrl+Num Lock with Num Lock on",
       Keysym(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_RCTRL | KMOD_NUM),
       KeyAction::Pause},
      {"Num Lock", Keysym(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NUM),
       KeyAction::Swallow},
      {"Ctrl+Pause, Break", Keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL), KeyAction::Swallow},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(TranslateKey(StrokeOf(c.Key)).Action), static_cast<int>(c.Action))
        << c.Name;
}

// Either Alt key counts here, unlike in StrokeOf, where the right Alt does not set Alt. Both Enter
// keys count too, but neither Enter without Alt nor Alt with another key does.
TEST(SdlKeyMapping, AltEnterIsTheHostsOwn) {
  EXPECT_TRUE(TogglesFullscreen(Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT)));
  EXPECT_TRUE(TogglesFullscreen(Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT)));
  EXPECT_TRUE(TogglesFullscreen(Keysym(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LALT)));
  EXPECT_FALSE(TogglesFullscreen(Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN)));
  EXPECT_FALSE(TogglesFullscreen(Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL)));
  EXPECT_FALSE(TogglesFullscreen(Keysym(SDL_SCANCODE_E, SDLK_e, KMOD_LALT)));
}

// Ctrl on either side is needed and Shift beside it does no harm. Alt or Shift cannot stand in for
// Ctrl, and the neighbouring function keys stay out of it.
TEST(SdlKeyMapping, CtrlF12TakesAScreenshot) {
  const struct {
    const char* name;
    SDL_Keysym key;
    bool taken;
  } cases[] = {
      {"left Ctrl", Keysym(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL), true},
      {"right Ctrl", Keysym(SDL_SCANCODE_F12, SDLK_F12, KMOD_RCTRL), true},
      {"Ctrl and Shift", Keysym(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL | KMOD_LSHIFT), true},
      {"F12 alone", Keysym(SDL_SCANCODE_F12, SDLK_F12), false},
      {"Alt", Keysym(SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT), false},
      {"Shift", Keysym(SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT), false},
      {"Ctrl+F11", Keysym(SDL_SCANCODE_F11, SDLK_F11, KMOD_LCTRL), false},
      {"Ctrl+F10", Keysym(SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL), false},
  };
  for (const auto& c : cases) EXPECT_EQ(TakesScreenshot(c.key), c.taken) << c.name;
}

// The Alt here is the left one, and a right Alt or the mode key rules the volume out, even when
// left Alt is reported with the mode key. A plain Ctrl beside left Alt changes nothing. The = key
// counts as plus with or without Shift, because its key code stays SDLK_EQUALS.
TEST(SdlKeyMapping, AltMinusAndAltPlusAreTheVolumeKeys) {
  const struct {
    const char* name;
    SDL_Keysym key;
    // Only the direction: 1 for louder, -1 for quieter, and 0 for a key that is not a volume key.
    int step;
  } cases[] = {
      {"Alt+Minus", Keysym(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LALT), -1},
      {"Alt+keypad minus", Keysym(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, KMOD_LALT), -1},
      {"Alt+Plus, a key of its own", Keysym(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, KMOD_LALT), 1},
      {"Alt+Shift+=, where + shares the key",
       Keysym(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT | KMOD_LSHIFT), 1},
      {"Alt+=", Keysym(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT), 1},
      {"Alt+keypad plus", Keysym(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_LALT), 1},
      {"Ctrl+Alt+Minus", Keysym(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LALT | KMOD_LCTRL), -1},
      // The game's own keys: player 2's guide line, a minus typed in a name or the boss screen.
      {"Minus alone", Keysym(SDL_SCANCODE_MINUS, SDLK_MINUS), 0},
      {"keypad minus alone", Keysym(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS), 0},
      {"Plus alone", Keysym(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS), 0},
      {"Ctrl+Plus", Keysym(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, KMOD_LCTRL), 0},
      // AltGr+Plus is the ~ of a German keyboard; some desktops add Ctrl or the mode key.
      {"AltGr+Plus", Keysym(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, KMOD_RALT), 0},
      {"AltGr+Plus with Ctrl", Keysym(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, KMOD_RALT | KMOD_LCTRL),
       0},
      {"mode switch+Plus", Keysym(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, KMOD_LALT | KMOD_MODE), 0},
      {"Alt+Enter", Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), 0},
      {"Alt+0", Keysym(SDL_SCANCODE_0, SDLK_0, KMOD_LALT), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VolumeStepOf(c.key), c.step) << c.name;
}

TEST(SdlKeyMapping, AKeyIsKnownByItsPlaceOrElseItsCode) {
  // A release must find the press whatever the layout made of the key meanwhile.
  EXPECT_EQ(KeyIdOf(Keysym(SDL_SCANCODE_Y, SDLK_z)), KeyIdOf(Keysym(SDL_SCANCODE_Y, SDLK_y)));
  // The same code on two places makes two keys, so letting one go cannot be taken for the release
  // of the other.
  EXPECT_NE(KeyIdOf(Keysym(SDL_SCANCODE_Y, SDLK_z)), KeyIdOf(Keysym(SDL_SCANCODE_Z, SDLK_z)));
  // Without a scancode the place says nothing, so the code has to tell such keys apart.
  const int64_t unknownA = KeyIdOf(Keysym(SDL_SCANCODE_UNKNOWN, 0x1000));
  const int64_t unknownB = KeyIdOf(Keysym(SDL_SCANCODE_UNKNOWN, 0x1001));
  EXPECT_NE(unknownA, unknownB);
  // An id made from a code must not equal one made from a place, or two different keys would pass
  // for one. The key code stays 0x1000 throughout, so only the known scancode can make the
  // difference.
  for (int scancode = SDL_SCANCODE_A; scancode < SDL_NUM_SCANCODES; ++scancode) {
    ASSERT_NE(unknownA, KeyIdOf(Keysym(static_cast<SDL_Scancode>(scancode), 0x1000))) << scancode;
  }
}

TEST(SdlKeyMapping, BothShiftsMeansBothShiftKeysDown) {
  const struct {
    const char* name;
    bool left, right, expected;
  } cases[] = {{"neither", false, false, false},
               {"left alone", true, false, false},
               {"right alone", false, true, false},
               {"both", true, true, true}};
  for (const auto& c : cases) {
    // Indexed by scancode, like the array SDL_GetKeyboardState returns. It is made anew and zeroed
    // for each row, so no Shift stays down from the row before.
    std::array<Uint8, SDL_NUM_SCANCODES> state{};
    state[SDL_SCANCODE_LSHIFT] = c.left ? 1 : 0;
    state[SDL_SCANCODE_RSHIFT] = c.right ? 1 : 0;
    state[SDL_SCANCODE_LCTRL] = 1;  // other keys held change nothing
    EXPECT_EQ(BothShiftKeysDown(state.data()), c.expected) << c.name;
  }
}

// The slash key shows that the place does not decide: with SDLK_MINUS it slows the replay, with
// SDLK_SLASH it does nothing. No Alt is needed here, so the plain plus key that gives VolumeStepOf
// 0 is Faster to a replay.
TEST(SdlKeyMapping, TheKeysThatControlAReplay) {
  // By the character the layout gives: + is a key of its own on a German keyboard and shares
  // the = key on an American one, where Shift does not change SDL's key code.
  const struct {
    const char* name;
    SDL_Keysym key;
    // None is the answer for a key that does not control the replay, modifiers on their own
    // included.
    ReplayControl control;
  } cases[] = {
      {"Space", Keysym(SDL_SCANCODE_SPACE, SDLK_SPACE), ReplayControl::Pause},
      {"Pause", Keysym(SDL_SCANCODE_PAUSE, SDLK_PAUSE), ReplayControl::Pause},
      {"+ of a German keyboard", Keysym(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS),
       ReplayControl::Faster},
      {"keypad +", Keypad(SDL_SCANCODE_KP_PLUS), ReplayControl::Faster},
      {"keypad + with Num Lock", Keypad(SDL_SCANCODE_KP_PLUS, KMOD_NUM), ReplayControl::Faster},
      {"=", Keysym(SDL_SCANCODE_EQUALS, SDLK_EQUALS), ReplayControl::Faster},
      {"Shift and =", Keysym(SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LSHIFT), ReplayControl::Faster},
      {"-", Keysym(SDL_SCANCODE_MINUS, SDLK_MINUS), ReplayControl::Slower},
      {"- of a German keyboard", Keysym(SDL_SCANCODE_SLASH, SDLK_MINUS), ReplayControl::Slower},
      {"keypad -", Keypad(SDL_SCANCODE_KP_MINUS), ReplayControl::Slower},
      {"Esc", Keysym(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), ReplayControl::End},
      {"Enter", Keysym(SDL_SCANCODE_RETURN, SDLK_RETURN), ReplayControl::None},
      {"keypad Enter", Keypad(SDL_SCANCODE_KP_ENTER), ReplayControl::None},
      {"keypad *", Keypad(SDL_SCANCODE_KP_MULTIPLY), ReplayControl::None},
      {"p", Keysym(SDL_SCANCODE_P, SDLK_p), ReplayControl::None},
      {"F10", Keysym(SDL_SCANCODE_F10, SDLK_F10), ReplayControl::None},
      {"left Shift", Keysym(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), ReplayControl::None},
      {"/ of an American keyboard", Keysym(SDL_SCANCODE_SLASH, SDLK_SLASH), ReplayControl::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(ReplayControlOf(c.key)), static_cast<int>(c.control)) << c.name;
}

}  // namespace
