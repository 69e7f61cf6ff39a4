// The computer player's judgement: where each piece goes and which key gets it there next. It
// sees only a SeenPlayer and presses only the keys a person has; the pace is the caller's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "computer/placements.h"
#include "computer/seen_player.h"

enum class Move { Left, Rotate, Right, Drop, Preview, YinYang };

struct Judgement {           // the judging half of a strength
  double WorseChoiceChance;  // chance per piece of taking a worse placement
  int WorseChoiceDepth;      // how far down the ranking a worse choice may go (2 = second best..)
  bool UsesPreview;          // switches its preview on and looks at the next piece too
  int YinYangStackHeight;    // spends a Yin-Yang once its stack is this high (rows); 0 never
};

class Mind {
 public:
  Mind(const Judgement& judgement, uint32_t seed);  // its own generator, seeded
  // What it would press now, seeing this; none while there is nothing to do (waiting for the
  // next piece). Called again after every key it pressed (once the game has taken that key) and
  // whenever the caller asks.
  std::optional<Move> Next(const SeenPlayer& seen);
  // Whether the last Next() saw a new piece (the caller waits a reaction time before its first
  // key), and how long that decision took (ns; for the benchmark).
  bool SawNewPiece() const;
  int64_t LastDecisionNs() const;
  int YinYangsAsked() const;  // for the benchmark

 private:
  bool IsNewPiece(const SeenPlayer& seen) const;
  bool WantsYinYang(const SeenPlayer& seen) const;
  void Decide(const SeenPlayer& seen);
  std::optional<Move> Steer(const SeenPlayer& seen);
  int Pick(int candidates);  // the index in the ranking this piece takes
  uint32_t Random();

  Judgement judgement_;
  uint32_t state_;
  std::optional<FallingPiece> last_;     // the falling piece as last seen
  std::optional<FallingPiece> dropped_;  // where Drop puts the piece it was pressed for
  Target target_{};
  bool planned_ = false;       // a target is chosen for the falling piece
  bool askedPreview_ = false;  // each switch is asked for at most once a piece, so that a
  bool askedYinYang_ = false;  // key the game has not taken yet is not pressed twice
  bool sawNewPiece_ = false;
  int64_t lastDecisionNs_ = 0;
  int yinYangsAsked_ = 0;
};
