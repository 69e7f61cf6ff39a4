#include "hosts/web/web_key_mapping.h"

#include <optional>
#include <string_view>

namespace {

struct NamedKey {
  std::string_view Code;
  KeyKind Kind;
};

// Keys that have a kind of their own whatever the layout.
constexpr NamedKey NamedKeys[] = {
    {"Enter", KeyKind::Enter},
    {"Escape", KeyKind::Escape},
    {"Tab", KeyKind::Tab},
    {"Backspace", KeyKind::Backspace},
    {"Home", KeyKind::Home},
    {"ArrowUp", KeyKind::Up},
    {"PageUp", KeyKind::PageUp},
    {"ArrowLeft", KeyKind::Left},
    {"ArrowRight", KeyKind::Right},
    {"End", KeyKind::End},
    {"ArrowDown", KeyKind::Down},
    {"PageDown", KeyKind::PageDown},
    {"Insert", KeyKind::Insert},
    {"Delete", KeyKind::Delete},
    {"NumpadEnter", KeyKind::KeypadEnter},
    {"NumpadMultiply", KeyKind::KeypadStar},
    {"NumpadSubtract", KeyKind::KeypadMinus},
    {"NumpadDivide", KeyKind::KeypadSlash},
    {"NumpadAdd", KeyKind::KeypadPlus},
    {"ShiftLeft", KeyKind::Modifier},
    {"ShiftRight", KeyKind::Modifier},
    {"ControlLeft", KeyKind::Modifier},
    {"ControlRight", KeyKind::Modifier},
    {"AltLeft", KeyKind::Modifier},
    {"AltRight", KeyKind::Modifier},
    {"MetaLeft", KeyKind::Modifier},
    {"MetaRight", KeyKind::Modifier},
    {"OSLeft", KeyKind::Modifier},
    {"OSRight", KeyKind::Modifier},
    {"CapsLock", KeyKind::Modifier},
    {"NumLock", KeyKind::NumLock},
    {"Pause", KeyKind::Pause},
    {"ScrollLock", KeyKind::Modifier},
    {"ContextMenu", KeyKind::Modifier},
};

// Keys of the keypad that are cursor keys without Num Lock.
constexpr NamedKey KeypadCursorKeys[] = {
    {"Numpad7", KeyKind::Home},         {"Numpad8", KeyKind::Up},
    {"Numpad9", KeyKind::PageUp},       {"Numpad4", KeyKind::Left},
    {"Numpad5", KeyKind::Centre},       {"Numpad6", KeyKind::Right},
    {"Numpad1", KeyKind::End},          {"Numpad2", KeyKind::Down},
    {"Numpad3", KeyKind::PageDown},     {"Numpad0", KeyKind::Insert},
    {"NumpadDecimal", KeyKind::Delete},
};

std::optional<KeyKind> Find(const NamedKey* keys, size_t count, std::string_view code) {
  for (size_t i = 0; i < count; ++i) {
    if (keys[i].Code == code) return keys[i].Kind;
  }
  return std::nullopt;
}

bool OneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return key.size() == length;
}

// "F1" to "F12": the number, else 0.
int FunctionNumber(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int number = 0;
  for (size_t i = 1; i < code.size(); ++i) {
    if (code[i] < '0' || code[i] > '9') return 0;
    number = number * 10 + (code[i] - '0');
  }
  return number >= 1 && number <= 12 ? number : 0;
}

KeyKind KindOf(const WebKeyEvent& event, int& number) {
  number = 0;
  const std::string_view code = event.Code;
  const std::string_view key = event.Key;
  if (const auto cursor = Find(KeypadCursorKeys, std::size(KeypadCursorKeys), code)) {
    // With Num Lock (turned round by Shift, as the desktop already did) the keypad gives digits:
    // the layout's answer in event.key tells which.
    return OneCharacter(key) ? KeyKind::Other : *cursor;
  }
  if (const auto named = Find(NamedKeys, std::size(NamedKeys), code)) return *named;
  if ((number = FunctionNumber(code)) != 0) return KeyKind::Function;
  // Letters and digits by what the layout puts on the key, as the PC's layout driver did.
  if (key.size() == 1) {
    const char c = key[0];
    if (c >= 'a' && c <= 'z') {
      number = c - 'a';
      return KeyKind::Letter;
    }
    if (c >= 'A' && c <= 'Z') {
      number = c - 'A';
      return KeyKind::Letter;
    }
    if (c >= '0' && c <= '9' && code.substr(0, 5) == "Digit") {
      number = c - '0';
      return KeyKind::Digit;
    }
  }
  if (code == "Minus" && key == "-") return KeyKind::Minus;
  if (code == "Equal" && key == "=") return KeyKind::Equals;
  // A layout without Latin letters still has the letter keys for Ctrl and Alt.
  if ((event.Ctrl || event.Alt) && code.size() == 4 && code.substr(0, 3) == "Key" &&
      code[3] >= 'A' && code[3] <= 'Z') {
    number = code[3] - 'A';
    return KeyKind::Letter;
  }
  if ((event.Ctrl || event.Alt) && code.size() == 6 && code.substr(0, 5) == "Digit") {
    number = code[5] - '0';
    return KeyKind::Digit;
  }
  return KeyKind::Other;
}

}  // namespace

KeyStroke StrokeOf(const WebKeyEvent& event) {
  KeyStroke stroke;
  stroke.Shift = event.Shift;
  // AltGr gives characters; on some systems it also reports Ctrl and Alt.
  stroke.Ctrl = !event.AltGraph && event.Ctrl;
  stroke.Alt = !event.AltGraph && event.Alt;
  stroke.Kind = KindOf(event, stroke.Number);
  return stroke;
}

std::string TextOf(const WebKeyEvent& event) {
  return OneCharacter(event.Key) ? event.Key : std::string();
}
