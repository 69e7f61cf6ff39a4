/*
 * Puts together the title's words for the side that the computer plays and its strength, or an
 * empty string when it plays neither.
 */
#include "hosts/sdl/title_texts.h"

namespace {
// The title takes ASCII only: "Staerke" for the strength.
constexpr const char* PlayerWord = "Spieler ";
constexpr const char* ComputerWords = ": Computer, Staerke ";

const char* PlayersOf(ComputerSide side) {
  switch (side) {
    case ComputerSide::Player1:
      return "1";
    case ComputerSide::Player2:
      return "2";
    case ComputerSide::Both:
      return "1 und 2";
    case ComputerSide::Nobody:
      break;
  }
  return nullptr;
}
}  // namespace

std::string ComputerPlayersText(ComputerSide side, int strength) {
  const char* players = PlayersOf(side);
  // Building a std::string from a null pointer is undefined, so Nobody has to leave here.
  if (players == nullptr) return {};
  return PlayerWord + std::string(players) + ComputerWords + std::to_string(strength);
}
