/*
 * Turns the choice of players into one strength per seat and hands the host over to
 * ComputerPlayers.
 */
#include "computer/at_the_keyboard.h"

#include <random>
#include <utility>

#include "computer/computer_players.h"

std::unique_ptr<Host> WithComputer(std::unique_ptr<Host> host, const ComputerChoice& choice,
                                   const std::optional<uint32_t>& seed) {
  if (!choice.Player1 && !choice.Player2) return host;
  // Strength 0 leaves a seat to a person: Player1 alone at 3 gives {3, 0}.
  const Seats seats = {choice.Player1 ? choice.Strength : 0, choice.Player2 ? choice.Strength : 0};
  return std::make_unique<ComputerPlayers>(std::move(host), seats,
                                           seed ? *seed : std::random_device{}());
}
