/*
 * Draws a player's count either as symbols alone, up to 15, or as a number for what goes beyond
 * them.
 */
#include "hud/counters.h"

#include <cstring>
#include <string>

#include "game/players.h"
#include "graphics/pictures.h"

namespace {

constexpr int Black = 0;
constexpr int DarkGrey = 8;
constexpr int White = 15;
constexpr int CountTextRow = 4;
constexpr int MostSymbols = 15;  // five complete symbols

int CountTextColumn(int player) {
  return player == 1 ? 2 : 74;
}

}  // namespace

void ShowNastarovjes(int player) {
  const int n = Player(player).Nastarovjes;
  const int column = CountTextColumn(player);
  if (n <= MostSymbols) {
    // Wipes the number that is left when the count falls from 16 to 15.
    PrintAt("   ", column, CountTextRow, Black, DarkGrey, 0);
    DrawCounter(player, n);
    return;
  }
  // The trailing blank wipes the last digit of a longer number written before.
  const std::string number = std::to_string(n - MostSymbols);
  // A count of 18 gives "+ 3 ". The eight bytes hold the two leading characters, up to five digits
  // and the trailing blank; no terminator is needed, as the length goes along.
  char text[8] = "+ ";
  std::memcpy(text + 2, number.data(), number.size());
  text[number.size() + 2] = ' ';
  PrintAt(std::string_view(text, number.size() + 3), column, CountTextRow, White, DarkGrey, 0);
}
