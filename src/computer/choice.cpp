#include "computer/choice.h"

#include <algorithm>
#include <limits>

namespace {

// A placement after which the next piece has nowhere to go ranks below every other.
constexpr double Hopeless = -1e9;

// The best the next piece can do on the field the first one leaves: its own evaluation, which
// holds the features of the final field, to which the first piece's own features are added.
double BestFollowUp(const Playfield& after, int nextKind) {
  const StackRows rows = RowsOf(after);
  double best = -std::numeric_limits<double>::infinity();
  for (const Placement& p : ReachablePlacements(after, SpawnedPiece(nextKind))) {
    StackRows scratch = rows;
    best = std::max(best, Score(Evaluate(scratch, p.Landed)));
  }
  return best;
}

double PieceOnly(const Features& f) {
  const Weights& w = DellacherieWeights;
  return w.LandingHeight * f.LandingHeight + w.ErodedPieceCells * f.ErodedPieceCells;
}

}  // namespace

std::vector<Choice> RankPlacements(const Playfield& field, const FallingPiece& piece,
                                   std::optional<int> nextKind) {
  const std::vector<Placement> placements = ReachablePlacements(field, piece);
  std::vector<Choice> ranking;
  ranking.reserve(placements.size());
  Playfield after;
  for (const Placement& p : placements) {
    if (!nextKind) {
      ranking.push_back({p.Spot, Score(Evaluate(field, p.Landed))});
      continue;
    }
    const Features first = Evaluate(field, p.Landed, &after);
    const double follow = BestFollowUp(after, *nextKind);
    ranking.push_back({p.Spot, follow > Hopeless ? PieceOnly(first) + follow : Hopeless});
  }
  // The search meets the placements fewest keys first, so a stable sort breaks ties that way.
  std::stable_sort(ranking.begin(), ranking.end(),
                   [](const Choice& a, const Choice& b) { return a.Value > b.Value; });
  return ranking;
}
