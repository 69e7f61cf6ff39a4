#include "hosts/sdl/sdl_key_mapping.h"

#include <cstdint>

namespace {

// How a row knows its key: by its place on the keyboard (SDL's scan code), by what the layout made
// of it (SDL's key code), or by its place where the layout made it a letter of another script.
enum class By : uint8_t { Place, Code, PlaceOfOtherScript };

// One key, or a run of keys numbered along it (F1 to F12, A to Z, 0 to 9).
struct SdlKey {
  By MatchBy;
  int32_t First;
  int32_t Last;
  KeyKind Kind;
  int Number;    // the first key's; it counts up along the run
  bool NumLock;  // a keypad digit: with Num Lock it is text, whatever its kind without
};

constexpr SdlKey Place(SDL_Scancode scancode, KeyKind kind) {
  return {By::Place, scancode, scancode, kind, 0, false};
}
constexpr SdlKey KeypadDigit(SDL_Scancode scancode, KeyKind kind) {
  return {By::Place, scancode, scancode, kind, 0, true};
}
constexpr SdlKey Code(SDL_Keycode sym, KeyKind kind) {
  return {By::Code, sym, sym, kind, 0, false};
}
constexpr SdlKey Run(SDL_Keycode first, SDL_Keycode last, KeyKind kind, int number) {
  return {By::Code, first, last, kind, number, false};
}

// In the order they are asked: the first row that holds the key decides. The keypad comes first
// and by place, since a desktop that follows Num Lock in the key code makes keypad 8 an Up key.
constexpr SdlKey SdlKeys[] = {
    // The keypad's operators and Enter, the same with and without Num Lock.
    Place(SDL_SCANCODE_KP_ENTER, KeyKind::KeypadEnter),
    Place(SDL_SCANCODE_KP_MULTIPLY, KeyKind::KeypadStar),
    Place(SDL_SCANCODE_KP_MINUS, KeyKind::KeypadMinus),
    Place(SDL_SCANCODE_KP_DIVIDE, KeyKind::KeypadSlash),
    Place(SDL_SCANCODE_KP_PLUS, KeyKind::KeypadPlus),
    // The keypad without Num Lock is the cursor block.
    KeypadDigit(SDL_SCANCODE_KP_7, KeyKind::Home),
    KeypadDigit(SDL_SCANCODE_KP_8, KeyKind::Up),
    KeypadDigit(SDL_SCANCODE_KP_9, KeyKind::PageUp),
    KeypadDigit(SDL_SCANCODE_KP_4, KeyKind::Left),
    KeypadDigit(SDL_SCANCODE_KP_5, KeyKind::Centre),
    KeypadDigit(SDL_SCANCODE_KP_6, KeyKind::Right),
    KeypadDigit(SDL_SCANCODE_KP_1, KeyKind::End),
    KeypadDigit(SDL_SCANCODE_KP_2, KeyKind::Down),
    KeypadDigit(SDL_SCANCODE_KP_3, KeyKind::PageDown),
    KeypadDigit(SDL_SCANCODE_KP_0, KeyKind::Insert),
    KeypadDigit(SDL_SCANCODE_KP_PERIOD, KeyKind::Delete),
    // Letters and digits by what the layout puts on the key, as the PC's layout driver did.
    Run(SDLK_F1, SDLK_F12, KeyKind::Function, 1),
    Run(SDLK_a, SDLK_z, KeyKind::Letter, 0),
    Run(SDLK_0, SDLK_9, KeyKind::Digit, 0),
    // The keys that have a kind of their own whatever the layout.
    Code(SDLK_RETURN, KeyKind::Enter),
    Code(SDLK_RETURN2, KeyKind::Enter),
    Code(SDLK_ESCAPE, KeyKind::Escape),
    Code(SDLK_TAB, KeyKind::Tab),
    Code(SDLK_BACKSPACE, KeyKind::Backspace),
    Code(SDLK_HOME, KeyKind::Home),
    Code(SDLK_UP, KeyKind::Up),
    Code(SDLK_PAGEUP, KeyKind::PageUp),
    Code(SDLK_LEFT, KeyKind::Left),
    Code(SDLK_RIGHT, KeyKind::Right),
    Code(SDLK_END, KeyKind::End),
    Code(SDLK_DOWN, KeyKind::Down),
    Code(SDLK_PAGEDOWN, KeyKind::PageDown),
    Code(SDLK_INSERT, KeyKind::Insert),
    Code(SDLK_DELETE, KeyKind::Delete),
    Code(SDLK_MINUS, KeyKind::Minus),
    Code(SDLK_EQUALS, KeyKind::Equals),
    Code(SDLK_LSHIFT, KeyKind::Modifier),
    Code(SDLK_RSHIFT, KeyKind::Modifier),
    Code(SDLK_LCTRL, KeyKind::Modifier),
    Code(SDLK_RCTRL, KeyKind::Modifier),
    Code(SDLK_LALT, KeyKind::Modifier),
    Code(SDLK_RALT, KeyKind::Modifier),
    Code(SDLK_LGUI, KeyKind::Modifier),
    Code(SDLK_RGUI, KeyKind::Modifier),
    Code(SDLK_MODE, KeyKind::Modifier),
    Code(SDLK_CAPSLOCK, KeyKind::Modifier),
    Code(SDLK_NUMLOCKCLEAR, KeyKind::NumLock),
    Code(SDLK_PAUSE, KeyKind::Pause),
    Code(SDLK_SCROLLLOCK, KeyKind::Modifier),
    // A layout without Latin letters still has the letter keys for Ctrl and Alt.
    {By::PlaceOfOtherScript, SDL_SCANCODE_A, SDL_SCANCODE_Z, KeyKind::Letter, 0, false},
};

bool InRun(int32_t value, const SdlKey& row) {
  return value >= row.First && value <= row.Last;
}

bool Holds(const SdlKey& row, const SDL_Keysym& key) {
  switch (row.MatchBy) {
    case By::Place:
      return InRun(key.scancode, row);
    case By::Code:
      return InRun(key.sym, row);
    case By::PlaceOfOtherScript:
      return key.sym >= 128 && InRun(key.scancode, row);
  }
  return false;
}

KeyKind KindOf(const SDL_Keysym& key, bool numLock, int& number) {
  number = 0;
  for (const SdlKey& row : SdlKeys) {
    if (!Holds(row, key)) continue;
    // With Num Lock the keypad's digits are text.
    if (row.NumLock && numLock) return KeyKind::Other;
    const int32_t value = row.MatchBy == By::Code ? key.sym : key.scancode;
    number = row.Number + static_cast<int>(value - row.First);
    return row.Kind;
  }
  return KeyKind::Other;
}

struct ReplayKey {
  SDL_Keycode Sym;
  ReplayControl Control;
};
// By the character the layout gives: + and - also on the keypad, and = for + where it shares the
// key.
constexpr ReplayKey ReplayKeys[] = {
    {SDLK_SPACE, ReplayControl::Pause},     {SDLK_PAUSE, ReplayControl::Pause},
    {SDLK_PLUS, ReplayControl::Faster},     {SDLK_KP_PLUS, ReplayControl::Faster},
    {SDLK_EQUALS, ReplayControl::Faster},   {SDLK_MINUS, ReplayControl::Slower},
    {SDLK_KP_MINUS, ReplayControl::Slower}, {SDLK_ESCAPE, ReplayControl::End},
};

struct VolumeKey {
  SDL_Keycode Sym;
  int Step;
};
// By the character the layout gives, as the replay's keys.
constexpr VolumeKey VolumeKeys[] = {
    {SDLK_MINUS, -1}, {SDLK_KP_MINUS, -1}, {SDLK_PLUS, 1}, {SDLK_KP_PLUS, 1}, {SDLK_EQUALS, 1},
};

}  // namespace

KeyStroke StrokeOf(const SDL_Keysym& key) {
  const Uint16 mod = key.mod;
  KeyStroke stroke;
  stroke.Shift = (mod & KMOD_SHIFT) != 0;
  // The right Alt key is AltGr on most layouts: its combinations are characters, left to the
  // text events (on some desktops AltGr also reports Ctrl).
  const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  stroke.Ctrl = !altGr && (mod & KMOD_CTRL) != 0;
  stroke.Alt = !altGr && (mod & KMOD_LALT) != 0;
  const bool numLock = ((mod & KMOD_NUM) != 0) != stroke.Shift;
  stroke.Kind = KindOf(key, numLock, stroke.Number);
  return stroke;
}

int64_t KeyIdOf(const SDL_Keysym& key) {
  return key.scancode != SDL_SCANCODE_UNKNOWN ? int64_t{key.scancode}
                                              : (int64_t{1} << 32) | static_cast<uint32_t>(key.sym);
}

bool TogglesFullscreen(const SDL_Keysym& key) {
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

bool TakesScreenshot(const SDL_Keysym& key) {
  return key.sym == SDLK_F12 && (key.mod & KMOD_CTRL) != 0;
}

int VolumeStepOf(const SDL_Keysym& key) {
  const Uint16 mod = key.mod;
  if ((mod & KMOD_LALT) == 0 || (mod & (KMOD_RALT | KMOD_MODE)) != 0) return 0;
  for (const VolumeKey& entry : VolumeKeys)
    if (entry.Sym == key.sym) return entry.Step;
  return 0;
}

bool BothShiftKeysDown(const Uint8* keyState) {
  return keyState[SDL_SCANCODE_LSHIFT] != 0 && keyState[SDL_SCANCODE_RSHIFT] != 0;
}

ReplayControl ReplayControlOf(const SDL_Keysym& key) {
  for (const ReplayKey& entry : ReplayKeys)
    if (entry.Sym == key.sym) return entry.Control;
  return ReplayControl::None;
}
