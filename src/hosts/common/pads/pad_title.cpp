/*
 * Builds one line of text from the places in player order, then the spares, then a hint to press
 * Start when a spare could take a free place.
 */
#include "hosts/common/pads/pad_title.h"

namespace {

std::string Shown(const std::string& name) {
  return name.empty() ? "Gamepad" : name;
}

}  // namespace

// With players "A" and none and one nameless spare, Ascii gives "Spieler 1: A, Spieler 2: kein
// Gamepad, ohne Platz: Gamepad (Start druecken)". The Unicode literal is split after \xBC because
// the c that follows is a hex digit and would join the escape.
std::string PadPlacesText(const std::array<std::optional<std::string>, PlayerCount>& players,
                          const std::vector<std::string>& spares, PadCharacters characters) {
  std::string text;
  bool placeFree = false;
  for (size_t i = 0; i < players.size(); ++i) {
    if (i > 0) text += ", ";
    text += "Spieler " + std::to_string(i + 1) + ": ";
    text += players[i] ? Shown(*players[i]) : "kein Gamepad";
    placeFree = placeFree || !players[i];
  }
  if (spares.empty()) return text;
  text += ", ohne Platz: ";
  for (size_t i = 0; i < spares.size(); ++i) text += (i > 0 ? ", " : "") + Shown(spares[i]);
  // A spare takes a free place with its Start.
  if (placeFree)
    text += characters == PadCharacters::Ascii ? " (Start druecken)"
                                               : " (Start dr\xC3\xBC"
                                                 "cken)";
  return text;
}
