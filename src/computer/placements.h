// Where a piece can go from where it is: every rotation and column the game's own move rules
// reach by Left, Right and Rotate at the piece's current row, each followed by Drop. Nothing
// slides: the pieces move at their current row, so a spot under an overhang is never offered.
#pragma once

#include <optional>
#include <vector>

#include "game/moves.h"
#include "game/players.h"

enum class Move;

// A spot to drop from: the rotation and column at the piece's row.
struct Target {
  int Rotation = 0;
  int Column = 0;
  bool operator==(const Target&) const = default;
};

struct Placement {
  Target Spot;
  int Keys = 0;         // the fewest Left, Right and Rotate presses that get there
  FallingPiece Landed;  // the piece where Drop puts it
};

// Every reachable spot once, in the order the search meets them (fewest keys first).
std::vector<Placement> ReachablePlacements(const Playfield& field, const FallingPiece& piece);

// The first key of a shortest way from the piece to the target, Drop when it is there already;
// none when the target cannot be reached from here.
std::optional<Move> FirstMoveTowards(const Playfield& field, const FallingPiece& piece,
                                     const Target& target);
