#include "shell/key_pictures.h"

// The escapes of the text writer: "\\v" c switches to colour c; "\\w" x n writes x n times.
// Counts are in hex. Frames are light blue (\x09), key names cyan (\x03), words yellow (\x0e).
// Each comment gives the columns (from 1) at which the row's pieces start.

// clang-format off
namespace {

// Between the three small keys of each player; written twice.
constexpr std::string_view SmallKeySeparator =
    "\\v\x09" "\\w \x0f" "├" "\\w─\x03" "┤" "\\w \x25" "├" "\\w─\x03" "┤" "\n\r";

}  // namespace

const std::array<std::string_view, 17> DefaultKeysPicture = {
    // 15, 57
    "\\v\x0e" "\\w \x0e" "Drehen" "\\w \x24" "Drehen" "\n\r",
    // 12, 54
    "\\v\x09" "\\w \x0b" "┌" "\\w─\x03" "┬─┴─┬" "\\w─\x03" "┐"
    "\\w \x1d" "┌" "\\w─\x03" "┬─┴─┬" "\\w─\x03" "┐" "\n\r",
    // 5: the left player's half of the row
    "\\v\x0e" "\\w \x04" "Links " "\\v\x09" "─┤" "\\v\x03" " H " "\\v\x09" "│"
    "\\v\x03" " J " "\\v\x09" "│" "\\v\x03" " K " "\\v\x09" "├─" "\\v\x0e" " Rechts",
    // 47: the right player's half; the arrow is cursor up
    "\\v\x0e" "\\w \x0e" "Links " "\\v\x09" "─┤" "\\v\x03" "Ps1" "\\v\x09" "│"
    "\\v\x03" " ↑ " "\\v\x09" "│" "\\v\x03" "PgU" "\\v\x09" "├─" "\\v\x0e" " Rechts" "\n\r",
    // 12, 54
    "\\v\x09" "\\w \x0b" "├" "\\w─\x03" "┴" "\\w─\x03" "┴" "\\w─\x03" "┤"
    "\\w \x1d" "├" "\\w─\x03" "┴" "\\w─\x03" "┴" "\\w─\x03" "┤" "\n\r",
    // 12, 54
    "\\v\x09" "\\w \x0b" "│ " "\\v\x03" "Leertaste" "\\v\x09" " │"
    "\\w \x1d" "│" "\\w \x03" "\\v\x03" "Enter" "\\v\x09" "\\w \x03" "│" "\n\r",
    // 12, 54
    "\\v\x09" "\\w \x0b" "└" "\\w─\x05" "┬" "\\w─\x05" "┘"
    "\\w \x1d" "└" "\\w─\x05" "┬" "\\w─\x05" "┘" "\n\r",
    // 16, 58; the second line end leaves an empty row above the small keys
    "\\v\x0e" "\\w \x0f" "Fallen" "\\w \x24" "Fallen" "\n\r\n\r",
    // 16, 58
    "\\v\x09" "\\w \x0f" "┌" "\\w─\x03" "┐" "\\w \x25" "┌" "\\w─\x03" "┐" "\n\r",
    // 16, 25, 57
    "\\v\x09" "\\w \x0f" "│ " "\\v\x03" "1" "\\v\x09" " ├─" "\\w \x03"
    "\\v\x0e" "Anzeige nächster Block an/aus" "\\w \x03"
    "\\v\x09" "─┤ " "\\v\x03" "*" "\\v\x09" " │" "\n\r",
    SmallKeySeparator,
    // 16, 31, 57
    "\\v\x09" "\\w \x0f" "│ " "\\v\x03" "2" "\\v\x09" " ├─" "\\w \x09"
    "\\v\x0e" "Ziellinie an/aus" "\\w \x0a"
    "\\v\x09" "─┤ " "\\v\x03" "-" "\\v\x09" " │" "\n\r",
    SmallKeySeparator,
    // 16, 31, 57
    "\\v\x09" "\\w \x0f" "│" "\\v\x03" "TAB" "\\v\x09" "├─" "\\w \x09"
    "\\v\x0e" "Yin-Yang auslösen" "\\w \x09"
    "\\v\x09" "─┤ " "\\v\x03" "/" "\\v\x09" " │" "\n\r",
    // 16, 58; again an empty row follows
    "\\v\x09" "\\w \x0f" "└" "\\w─\x03" "┘" "\\w \x25" "└" "\\w─\x03" "┘" "\n\r\n\r",
    // 5, 47
    "\\v\x09" "\\w \x04" "└" "\\w─\x0c" "┬" "\\w─\x0d" "┘"
    "\\w \x0e" "└" "\\w─\x0c" "┬" "\\w─\x0d" "┘" "\n\r",
    // 14, 56
    "\\v\x0e" "\\w \x0d" "Spieler 1" "\\w \x21" "Spieler 2" "\n\r",
};

const std::array<std::string_view, 7> AlternativeKeysPicture = {
    // 38. DELIBERATE(borrowed-yellow): no colour of its own: it takes the yellow that the default
    // keys picture ended with
    "\\w \x25" "Drehen" "\n\r",
    // 34
    "\\v\x09" "\\w \x21" "┌" "\\w─\x03" "┬─┴─┬" "\\w─\x03" "┐" "\n\r",
    // 27; the arrow is cursor right
    "\\v\x0e" "\\w \x1a" "Links " "\\v\x09" "─┤" "\\v\x03" "PgD" "\\v\x09" "│"
    "\\v\x03" " → " "\\v\x09" "│" "\\v\x03" "PgU" "\\v\x09" "├─" "\\v\x0e" " Rechts" "\n\r",
    // 34
    "\\v\x09" "\\w \x21" "├" "\\w─\x03" "┴" "\\w─\x03" "┴" "\\w─\x03" "┤" "\n\r",
    // 34
    "\\v\x09" "\\w \x21" "│" "\\w \x03" "\\v\x03" "Enter" "\\v\x09" "\\w \x03" "│" "\n\r",
    // 34
    "\\v\x09" "\\w \x21" "└" "\\w─\x05" "┬" "\\w─\x05" "┘" "\n\r",
    // 38, on the bottom row: no line end
    "\\v\x0e" "\\w \x25" "Fallen",
};
// clang-format on
