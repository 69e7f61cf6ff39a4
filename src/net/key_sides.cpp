#include "net/key_sides.h"

#include <algorithm>

namespace {

// The game takes a letter in either case for its binding.
bool Binds(const SlotStrokes& strokes, const PcKey& stroke) {
  const PcKey asCompared{UpperCaseCharacter(stroke.Character), stroke.Scan};
  return std::find(strokes.begin(), strokes.end(), std::optional<PcKey>(asCompared)) !=
         strokes.end();
}

}  // namespace

int PlayerOf(MatchSide side) {
  return side == MatchSide::Owner ? 1 : 2;
}

bool KeyActs(const PadTargets& targets, MatchSide side, const PcKey& stroke) {
  switch (targets.Context) {
    case PadContext::Game: {
      // A key the other player has bound is theirs even where this side's player bound it too:
      // at one keyboard it would move both, and neither side may move the other's player.
      const int other = 3 - PlayerOf(side);
      return !Binds(targets.Players[static_cast<size_t>(other - 1)], stroke);
    }
    case PadContext::Name:
      return targets.NameOf == PlayerOf(side);
    case PadContext::None:
    case PadContext::Title:
    case PadContext::Prompt:
      break;
  }
  return true;
}
