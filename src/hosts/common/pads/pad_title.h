// The pads' places as the window's title (and the page's status line) shows them for a few seconds
// after every change, in the game's German: "Spieler 1: <pad>, Spieler 2: kein Gamepad, ohne
// Platz: <pad>".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/keyboard/player_slots.h"

inline constexpr int64_t PadTitleMs = 4000;

// The window's title keeps to ASCII ("ue" for the umlaut); the page shows the real letters.
enum class PadCharacters { Ascii, Unicode };

// players: the name of the pad in each place (an empty name is a pad that gives none); spares:
// the names of the pads without a place.
std::string PadPlacesText(const std::array<std::optional<std::string>, PlayerCount>& players,
                          const std::vector<std::string>& spares, PadCharacters characters);
