#include "hosts/sdl/sdl_key_mapping.h"

#include <optional>

namespace {

// Keys of the keypad that are cursor keys without Num Lock.
std::optional<KeyKind> KeypadCursorKind(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return KeyKind::Home;
    case SDL_SCANCODE_KP_8:
      return KeyKind::Up;
    case SDL_SCANCODE_KP_9:
      return KeyKind::PageUp;
    case SDL_SCANCODE_KP_4:
      return KeyKind::Left;
    case SDL_SCANCODE_KP_5:
      return KeyKind::Centre;
    case SDL_SCANCODE_KP_6:
      return KeyKind::Right;
    case SDL_SCANCODE_KP_1:
      return KeyKind::End;
    case SDL_SCANCODE_KP_2:
      return KeyKind::Down;
    case SDL_SCANCODE_KP_3:
      return KeyKind::PageDown;
    case SDL_SCANCODE_KP_0:
      return KeyKind::Insert;
    case SDL_SCANCODE_KP_PERIOD:
      return KeyKind::Delete;
    default:
      return std::nullopt;
  }
}

// The keypad's operators and Enter, which are the same with and without Num Lock.
std::optional<KeyKind> KeypadOperatorKind(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_ENTER:
      return KeyKind::KeypadEnter;
    case SDL_SCANCODE_KP_MULTIPLY:
      return KeyKind::KeypadStar;
    case SDL_SCANCODE_KP_MINUS:
      return KeyKind::KeypadMinus;
    case SDL_SCANCODE_KP_DIVIDE:
      return KeyKind::KeypadSlash;
    case SDL_SCANCODE_KP_PLUS:
      return KeyKind::KeypadPlus;
    default:
      return std::nullopt;
  }
}

// The keys that have a kind of their own whatever the layout.
KeyKind NamedKind(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
      return KeyKind::Enter;
    case SDLK_ESCAPE:
      return KeyKind::Escape;
    case SDLK_TAB:
      return KeyKind::Tab;
    case SDLK_BACKSPACE:
      return KeyKind::Backspace;
    case SDLK_HOME:
      return KeyKind::Home;
    case SDLK_UP:
      return KeyKind::Up;
    case SDLK_PAGEUP:
      return KeyKind::PageUp;
    case SDLK_LEFT:
      return KeyKind::Left;
    case SDLK_RIGHT:
      return KeyKind::Right;
    case SDLK_END:
      return KeyKind::End;
    case SDLK_DOWN:
      return KeyKind::Down;
    case SDLK_PAGEDOWN:
      return KeyKind::PageDown;
    case SDLK_INSERT:
      return KeyKind::Insert;
    case SDLK_DELETE:
      return KeyKind::Delete;
    case SDLK_MINUS:
      return KeyKind::Minus;
    case SDLK_EQUALS:
      return KeyKind::Equals;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return KeyKind::Modifier;
    default:
      return KeyKind::Other;
  }
}

// A key of a numbered run (F1 to F12, A to Z, 0 to 9): its kind, with number its place in the run.
bool InRun(int value, int first, int last, int& number) {
  if (value < first || value > last) return false;
  number = value - first;
  return true;
}

KeyKind KindOf(const SDL_Keysym& key, bool numLock, int& number) {
  number = 0;
  if (const std::optional<KeyKind> op = KeypadOperatorKind(key.scancode)) return *op;
  if (const std::optional<KeyKind> cursor = KeypadCursorKind(key.scancode)) {
    // With Num Lock the keypad's digits are text.
    return numLock ? KeyKind::Other : *cursor;
  }
  const int sym = static_cast<int>(key.sym);
  if (InRun(sym, SDLK_F1, SDLK_F12, number)) {
    ++number;
    return KeyKind::Function;
  }
  if (InRun(sym, SDLK_a, SDLK_z, number)) return KeyKind::Letter;
  if (InRun(sym, SDLK_0, SDLK_9, number)) return KeyKind::Digit;
  const KeyKind named = NamedKind(key.sym);
  if (named != KeyKind::Other) return named;
  // A layout without Latin letters still has the letter keys for Ctrl and Alt.
  if (sym >= 128 && InRun(key.scancode, SDL_SCANCODE_A, SDL_SCANCODE_Z, number))
    return KeyKind::Letter;
  return KeyKind::Other;
}

}  // namespace

KeyStroke StrokeOf(const SDL_Keysym& key) {
  const Uint16 mod = key.mod;
  KeyStroke stroke;
  stroke.shift = (mod & KMOD_SHIFT) != 0;
  // The right Alt key is AltGr on most layouts: its combinations are characters, left to the
  // text events (on some desktops AltGr also reports Ctrl).
  const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  stroke.ctrl = !altGr && (mod & KMOD_CTRL) != 0;
  stroke.alt = !altGr && (mod & KMOD_LALT) != 0;
  const bool numLock = ((mod & KMOD_NUM) != 0) != stroke.shift;
  stroke.kind = KindOf(key, numLock, stroke.number);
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

bool BothShiftKeysDown(const Uint8* keyState) {
  return keyState[SDL_SCANCODE_LSHIFT] != 0 && keyState[SDL_SCANCODE_RSHIFT] != 0;
}

ReplayControl ReplayControlOf(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_SPACE:
      return ReplayControl::Pause;
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
    case SDLK_EQUALS:
      return ReplayControl::Faster;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return ReplayControl::Slower;
    case SDLK_ESCAPE:
      return ReplayControl::End;
    default:
      return ReplayControl::None;
  }
}
