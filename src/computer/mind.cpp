#include "computer/mind.h"

#include <algorithm>
#include <chrono>

#include "computer/choice.h"

namespace {

constexpr int YinYangPrice = 3;

// Rows from the floor up to the highest block of the stack.
int StackHeight(const Playfield& field) {
  for (int r = 0; r < PlayRows; ++r)
    for (int c = 1; c <= PlayColumns; ++c)
      if (field.Cell(c, r) != 0) return PlayRows - r;
  return 0;
}

}  // namespace

Mind::Mind(const Judgement& judgement, uint32_t seed)
    : judgement_(judgement), state_(seed != 0 ? seed : 0x9E3779B9u) {}

bool Mind::SawNewPiece() const {
  return sawNewPiece_;
}
int64_t Mind::LastDecisionNs() const {
  return lastDecisionNs_;
}
int Mind::YinYangsAsked() const {
  return yinYangsAsked_;
}

std::optional<Move> Mind::Next(const SeenPlayer& seen) {
  sawNewPiece_ = false;
  if (!seen.InPlay) {
    last_.reset();
    return std::nullopt;
  }
  if (IsNewPiece(seen)) {
    sawNewPiece_ = true;
    dropped_.reset();
    planned_ = false;
    askedPreview_ = false;
    askedYinYang_ = false;
  }
  last_ = seen.Piece;
  if (judgement_.UsesPreview && !seen.PreviewOn && !askedPreview_) {
    askedPreview_ = true;
    return Move::Preview;
  }
  if (WantsYinYang(seen)) {
    askedYinYang_ = true;
    ++yinYangsAsked_;
    return Move::YinYang;
  }
  if (dropped_) return std::nullopt;
  if (!planned_) Decide(seen);
  return Steer(seen);
}

// A new piece comes in at the top: another kind, a row above the last one seen, or anywhere
// else than where Drop put the last one (the caller asks again only once the game has taken the
// key, so the dropped piece is seen where it rests).
bool Mind::IsNewPiece(const SeenPlayer& seen) const {
  if (!last_) return true;
  const FallingPiece& now = seen.Piece;
  if (now.Piece != last_->Piece || now.Row < last_->Row) return true;
  return dropped_ && (now.Column != dropped_->Column || now.Rotation != dropped_->Rotation ||
                      now.Row != dropped_->Row);
}

bool Mind::WantsYinYang(const SeenPlayer& seen) const {
  return judgement_.YinYangStackHeight > 0 && !askedYinYang_ && !seen.YinYangRunning &&
         seen.Nastarovjes >= YinYangPrice &&
         StackHeight(seen.Stack) >= judgement_.YinYangStackHeight;
}

void Mind::Decide(const SeenPlayer& seen) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<Choice> ranking = RankPlacements(seen.Stack, seen.Piece, seen.NextKind);
  if (!ranking.empty()) target_ = ranking[Pick(static_cast<int>(ranking.size()))].Spot;
  planned_ = true;
  lastDecisionNs_ =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count();
}

// The first key of a shortest way to the target from where gravity has brought the piece; when
// the target cannot be reached any more it chooses again among what can.
std::optional<Move> Mind::Steer(const SeenPlayer& seen) {
  std::optional<Move> move = FirstMoveTowards(seen.Stack, seen.Piece, target_);
  if (!move) {
    Decide(seen);
    move = FirstMoveTowards(seen.Stack, seen.Piece, target_);
  }
  if (move == Move::Drop) {
    dropped_ = seen.Piece;
    dropped_->Row = DropRow(seen.Stack, seen.Piece);
  }
  return move;
}

int Mind::Pick(int candidates) {
  const double roll = (Random() >> 8) * (1.0 / 16777216.0);
  const int depth = std::min(judgement_.WorseChoiceDepth, candidates);
  if (depth < 2 || roll >= judgement_.WorseChoiceChance) return 0;
  return 1 + static_cast<int>(Random() % static_cast<uint32_t>(depth - 1));
}

// Xorshift: the same numbers from the same seed on every machine and in the browser.
uint32_t Mind::Random() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}
