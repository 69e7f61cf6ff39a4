/*
 * Finds where a falling piece can be dropped and which key starts it on its way. Both public
 * functions run the same breadth-first search from the piece's present spot: one turns each state
 * reached into a landing, the other looks up a single target. Nothing is kept between calls, so a
 * piece that gravity has lowered is searched afresh from its new row.
 */
#include "computer/placements.h"

#include <array>

#include "computer/mind.h"
#include "game/pieces.h"

namespace {

// Box columns a piece can take between the walls, with one to spare on each side.
constexpr int LowestColumn = -1;
constexpr int ColumnSpan = FieldColumns + 1;
constexpr int States = PieceRotations * ColumnSpan;

// Kind and row are left out because no key in the search changes them. The column must be in
// range, or the index runs into the next rotation's: rotation 0 at LowestColumn + ColumnSpan would
// equal rotation 1 at LowestColumn.
int StateOf(const FallingPiece& piece) {
  return piece.Rotation * ColumnSpan + (piece.Column - LowestColumn);
}

// The breadth-first search over Left, Rotate and Right at the piece's row; each state holds the
// key that first left the start on the way to it.
struct Search {
  std::array<FallingPiece, States> Order{};
  std::array<int8_t, States> Keys{};
  std::array<int8_t, States> FirstKey{};
  int Count = 0;
};

constexpr int8_t Unseen = -1;
constexpr int8_t NoKey = -2;

void Explore(const Playfield& field, const FallingPiece& start, Search& search) {
  search.Keys.fill(Unseen);
  search.Order[0] = start;
  search.Keys[StateOf(start)] = 0;
  search.FirstKey[StateOf(start)] = NoKey;
  search.Count = 1;
  for (int next = 0; next < search.Count; ++next) {
    const FallingPiece at = search.Order[next];
    const int from = StateOf(at);
    const auto visit = [&](Move key, FallingPiece to) {
      if (to.Column < LowestColumn || to.Column >= LowestColumn + ColumnSpan) return;
      const int state = StateOf(to);
      // The first visit is by a shortest way, so later ones are dropped; this also keeps Order
      // within its States entries.
      if (search.Keys[state] != Unseen) return;
      search.Keys[state] = static_cast<int8_t>(search.Keys[from] + 1);
      // Rotate then Left from the start gives Rotate here, since later steps inherit the first
      // key.
      search.FirstKey[state] =
          search.FirstKey[from] == NoKey ? static_cast<int8_t>(key) : search.FirstKey[from];
      search.Order[search.Count++] = to;
    };
    if (CanMoveLeft(field, at)) visit(Move::Left, {at.Piece, at.Rotation, at.Column - 1, at.Row});
    if (CanRotate(field, at))
      visit(Move::Rotate, {at.Piece, (at.Rotation + 1) % PieceRotations, at.Column, at.Row});
    if (CanMoveRight(field, at)) visit(Move::Right, {at.Piece, at.Rotation, at.Column + 1, at.Row});
  }
}

}  // namespace

std::vector<Placement> ReachablePlacements(const Playfield& field, const FallingPiece& piece) {
  Search search;
  Explore(field, piece, search);
  std::vector<Placement> placements;
  placements.reserve(search.Count);
  for (int n = 0; n < search.Count; ++n) {
    const FallingPiece at = search.Order[n];
    FallingPiece landed = at;
    landed.Row = DropRow(field, at);
    placements.push_back({{at.Rotation, at.Column}, search.Keys[StateOf(at)], landed});
  }
  return placements;
}

std::optional<Move> FirstMoveTowards(const Playfield& field, const FallingPiece& piece,
                                     const Target& target) {
  if (piece.Rotation == target.Rotation && piece.Column == target.Column) return Move::Drop;
  Search search;
  Explore(field, piece, search);
  const FallingPiece goal{piece.Piece, target.Rotation, target.Column, piece.Row};
  if (goal.Column < LowestColumn || goal.Column >= LowestColumn + ColumnSpan) return std::nullopt;
  const int state = StateOf(goal);
  if (search.Keys[state] == Unseen) return std::nullopt;
  // Never NoKey: only the start holds that, and a piece already on target returned Drop above.
  return static_cast<Move>(search.FirstKey[state]);
}
