#include "screens/remap_keys.h"

#include "game/key_bindings.h"
#include "game/key_dispatch.h"
#include "game/pad_context.h"
#include "game/players.h"
#include "graphics/screen.h"
#include "pc/host.h"

// DELIBERATE(swapped-labels): labels 5 and 6 read the other way round than the slots' roles;
// players know them so.
constinit const std::array<std::string_view, BindingLabelCount> BindingLabels = {
    "          Links:",
    "         Drehen:",
    "         Rechts:",
    "         Fallen:",
    "       Yin-Yang:",
    "      Ziellinie:",
    " N\x84"
    "chster Stein:",
    "   Sound an/aus:",
    "Palettenwechsel:",
    "           Exit:",
};

// 74, 76 and 78 are the grey minus, the keypad 5 and the grey plus, which have no name here.
constinit const std::array<std::string_view, ExtendedKeyNameCount> ExtendedKeyNames = {
    "Home", "Up", "PgUp", "?", "Left", "?", "Right", "?", "End", "Down", "PgDown", "Ins", "Del",
};

namespace {

constexpr int Green = 2;
constexpr int Blue = 1;
constexpr int Cyan = 3;
constexpr int Black = 0;
constexpr int LabelColumn = 1;
constexpr int KeyColumn = 18;
constexpr int RightMarkColumn = 38;

std::string_view CharacterName(uint8_t c) {
  switch (c) {
    case KeyBackspace:
      return "BackSpace";
    case KeyTab:
      return "Tab";
    case KeyEnter:
      return "Return";
    case KeyEsc:
      return "Esc";
    case KeySpace:
      return "Space";
    default:
      return {};
  }
}

void ShowLine(int label, int slot, int row) {
  PrintAt(BindingLabels[label], LabelColumn, row, Cyan, Black, 0);
  PrintAt(KeyDescription(KeyBindings[slot]), KeyColumn, row, Blue, Black, 0);
}

}  // namespace

std::string KeyDescription(const KeyCode& key) {
  const uint8_t c1 = key.empty() ? 0 : static_cast<uint8_t>(key[0]);
  const uint8_t c2 = key.size() < 2 ? 0 : static_cast<uint8_t>(key[1]);
  std::string d = "#" + std::to_string(c1);
  if (c1 == ExtendedKey) {
    d += "+#" + std::to_string(c2) + " (";
    if (IsFunctionKeyScan(c2)) {
      d += "F" + std::to_string(c2 - ScanF1 + 1);
    } else if (c2 >= FirstNamedScanCode && c2 < FirstNamedScanCode + ExtendedKeyNameCount) {
      d += ExtendedKeyNames[c2 - FirstNamedScanCode];
    }
    d += ")";
  } else {
    d += " (";
    const std::string_view name = CharacterName(c1);
    if (name.empty()) {
      d += static_cast<char>(c1);
    } else {
      d += name;
    }
    d += ")";
  }
  // A short text must wipe out a longer one drawn at the same place before.
  d.resize(KeyDescriptionWidth, ' ');
  return d;
}

void RemapKeys() {
  // Each slot takes the next key pressed on the keyboard, never a pad's stroke.
  SetPadContext(PadContext::None);
  ClearPage(0);
  PrintAt("Tastenbelegung", 13, 1, Green, Black, 0);
  PrintAt("Spieler 1:", 1, 3, Blue, Black, 0);
  for (int i = 0; i < 7; ++i) ShowLine(i, i, i + 4);
  PrintAt("Spieler 2:", 1, 12, Blue, Black, 0);
  for (int i = 0; i < 7; ++i) ShowLine(i, i + 7, i + 13);
  for (int i = 0; i < 3; ++i) ShowLine(i + 7, i + 14, i + 22);

  for (int slot = 0; slot < BindingCount; ++slot) {
    const int row = RemapRow(slot);
    PrintAt(">", 0, row, Green, Black, 0);
    PrintAt("<", RightMarkColumn, row, Green, Black, 0);
    const uint8_t c = ReadKey();
    LastChar = c;
    KeyCode& binding = KeyBindings[slot];
    binding.assign(1, static_cast<char>(UpperCaseKey(c)));
    if (c == ExtendedKey) binding += static_cast<char>(ReadKey());
    PrintAt(KeyDescription(binding), KeyColumn, row, Blue, Black, 0);
    PrintAt(" ", 0, row, Green, Black, 0);
    PrintAt(" ", RightMarkColumn, row, Green, Black, 0);
  }

  ClearPage(0);
  // The title must not take the last key pressed here for a start key.
  LastChar = 'T';
}
