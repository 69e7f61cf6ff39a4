#include "computer/mind.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "computer/choice.h"
#include "computer/game_keys.h"
#include "computer/stacks.h"
#include "game/landing.h"
#include "game/moves.h"
#include "game/pieces.h"
#include "game/play_fixture.h"

namespace {

constexpr Judgement Flawless{0, 1, false, 0};

class Minds : public PlayTest {
 protected:
  static void Start(uint32_t seed, int kind, int maxHeight = 12) {
    Field(1) = RandomStack(seed, maxHeight);
    SetPiece(1, kind, 0, 4, 1);
    Player(1).GameOver = false;
  }
  // Asks the mind and carries out its keys until it drops the piece, letting gravity take the
  // piece a row down after every few keys; returns the keys it pressed.
  static std::vector<Move> PlayPiece(Mind& mind, int gravityEvery = 0) {
    std::vector<Move> keys;
    for (int n = 0; n < 60; ++n) {
      const std::optional<Move> move = mind.Next(SeePlayer(1));
      EXPECT_TRUE(move.has_value());
      if (!move) break;
      keys.push_back(*move);
      const FallingPiece before = FallingPieceOf(1);
      Press(*move);
      if (*move == Move::Drop) break;
      const FallingPiece after = FallingPieceOf(1);
      // Every key it presses is one the game takes.
      EXPECT_FALSE(before.Rotation == after.Rotation && before.Column == after.Column);
      if (gravityEvery > 0 && keys.size() % gravityEvery == 0 && !PieceRests(1, Player(1).Row))
        ++Player(1).Row;
    }
    EXPECT_TRUE(!keys.empty() && keys.back() == Move::Drop);
    return keys;
  }
};

TEST_F(Minds, ItGetsEachPieceToWhereItDropsWithKeysTheGameTakesAlsoWhileGravityPulls) {
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    Mind mind({0.3, 4, false, 0}, seed);
    Start(seed, static_cast<int>(seed % PieceKinds));
    PlayPiece(mind, 1 + static_cast<int>(seed % 3));
    // Dropped: it rests where the game's Drop put it, and the mind waits for the next piece.
    EXPECT_TRUE(PieceRests(1, Player(1).Row)) << seed;
    EXPECT_FALSE(mind.Next(SeePlayer(1)).has_value()) << seed;
  }
}

TEST_F(Minds, WithNoWorseChoiceItTakesTheBestAndWithCertainOneTheSecondBest) {
  for (uint32_t seed = 1; seed <= 40; ++seed)
    for (const double chance : {0.0, 1.0}) {
      const int kind = static_cast<int>(seed % PieceKinds);
      Start(seed, kind);
      const std::vector<Choice> ranking = RankPlacements(Field(1), FallingPieceOf(1), std::nullopt);
      ASSERT_GE(ranking.size(), 2u);
      const Target wanted = ranking[chance == 0 ? 0 : 1].Spot;
      Mind mind({chance, 2, false, 0}, seed);
      PlayPiece(mind);
      EXPECT_EQ(Player(1).Rotation, wanted.Rotation) << seed << " chance " << chance;
      EXPECT_EQ(Player(1).Column, wanted.Column) << seed << " chance " << chance;
    }
}

TEST_F(Minds, TheBestIsWhatTheEvaluatorRatesHighest) {
  // A well two deep at column 10: an upright bar there clears two rows, nothing else does.
  Field(1) = StackOf({"#########.", "#########.", "########..", "#######..."});
  SetPiece(1, 2, 0, 4, 1);
  Mind mind(Flawless, 1);
  PlayPiece(mind);
  EXPECT_EQ(Player(1).Rotation % 2, 1);
  EXPECT_EQ(Player(1).Column + 1, 10);
}

TEST_F(Minds, TheSameSeedGivesTheSameChoicesAndAnotherSeedOthers) {
  const Judgement careless{0.5, 6, false, 0};
  const auto play = [&](uint32_t mindSeed) {
    Mind mind(careless, mindSeed);
    std::vector<Move> all;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      Start(seed, static_cast<int>(seed % PieceKinds));
      const std::vector<Move> keys = PlayPiece(mind);
      all.insert(all.end(), keys.begin(), keys.end());
      all.push_back(static_cast<Move>(Player(1).Column));  // where it went, among the keys
    }
    return all;
  };
  EXPECT_EQ(play(7), play(7));
  EXPECT_NE(play(7), play(8));
}

TEST_F(Minds, ItSwitchesItsPreviewOnAndSpendsAYinYangByItsRules) {
  struct Case {
    bool UsesPreview;
    bool PreviewOn;
    int YinYangHeight;
    int Nastarovjes;
    bool Running;
    int StackRows;
    std::optional<Move> First;
  };
  const Case cases[] = {
      {true, false, 0, 0, false, 4, Move::Preview},
      {true, true, 0, 0, false, 4, std::nullopt},
      {false, false, 10, 3, false, 12, Move::YinYang},
      {false, false, 10, 2, false, 12, std::nullopt},  // too few Nastarovjes
      {false, false, 10, 3, false, 9, std::nullopt},   // the stack is not high enough
      {false, false, 10, 3, true, 12, std::nullopt},   // one is running already
      {false, false, 0, 9, false, 16, std::nullopt},   // a mind that never spends one
  };
  for (const Case& c : cases) {
    Field(1) = StackOf({});
    for (int r = 19; r > 19 - c.StackRows; --r) FillRow(1, r, 1 + r % 10);
    SetPiece(1, 0, 0, 4, 1);
    Player(1).PreviewOn = c.PreviewOn;
    Player(1).Nastarovjes = static_cast<uint8_t>(c.Nastarovjes);
    Player(1).YinYangActive = c.Running;
    Mind mind({0, 1, c.UsesPreview, c.YinYangHeight}, 1);
    const std::optional<Move> first = mind.Next(SeePlayer(1));
    const bool switchKey = first == Move::Preview || first == Move::YinYang;
    EXPECT_EQ(switchKey ? first : std::nullopt, c.First)
        << c.UsesPreview << c.PreviewOn << " " << c.YinYangHeight << " " << c.Nastarovjes;
    EXPECT_TRUE(mind.SawNewPiece());
    // Asked once a piece: the next question goes on with the piece.
    if (switchKey) {
      const std::optional<Move> second = mind.Next(SeePlayer(1));
      EXPECT_TRUE(second != Move::Preview && second != Move::YinYang);
      EXPECT_FALSE(mind.SawNewPiece());
    }
  }
}

TEST_F(Minds, ItSeesANewPieceWhenItComesInAtTheTop) {
  Mind mind(Flawless, 3);
  Start(3, 5);
  const std::optional<Move> first = mind.Next(SeePlayer(1));
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(mind.SawNewPiece());
  Press(*first);
  if (*first != Move::Drop) {
    PlayPiece(mind);
    EXPECT_FALSE(mind.SawNewPiece());
  }
  EXPECT_FALSE(mind.Next(SeePlayer(1)).has_value());  // dropped, not placed yet
  PlacePiece(1);
  SetPiece(1, 5, 0, 4, 1);  // the same kind again, back at the top
  EXPECT_TRUE(mind.Next(SeePlayer(1)).has_value());
  EXPECT_TRUE(mind.SawNewPiece());
  EXPECT_GT(mind.LastDecisionNs(), 0);
}

TEST_F(Minds, ItSeesTheNextPieceOnlyWhileThePreviewIsOn) {
  Player(1).NextPiece = 3;
  Player(1).PreviewOn = false;
  EXPECT_FALSE(SeePlayer(1).NextKind.has_value());
  Player(1).PreviewOn = true;
  EXPECT_EQ(SeePlayer(1).NextKind, 3);
  Player(1).GameOver = true;
  EXPECT_FALSE(SeePlayer(1).InPlay);
  Mind mind(Flawless, 1);
  EXPECT_FALSE(mind.Next(SeePlayer(1)).has_value());
}

}  // namespace
