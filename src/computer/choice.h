// The ranking of a piece's reachable placements by the evaluator, looking at the next piece too
// when it is known: the best first, ties to the placement that takes fewer keys.
#pragma once

#include <optional>
#include <vector>

#include "computer/evaluation.h"
#include "computer/placements.h"

struct Choice {
  Target Spot;
  double Value = 0;
};

// Where the next piece appears, as the first rows of its fall show it.
inline constexpr FallingPiece SpawnedPiece(int kind) {
  return {kind, 0, 4, 1};
}

std::vector<Choice> RankPlacements(const Playfield& field, const FallingPiece& piece,
                                   std::optional<int> nextKind);
