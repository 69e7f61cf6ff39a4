#include "soak/soak_players.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "game/key_bindings.h"
#include "game/pieces.h"
#include "game/players.h"
#include "game/timer_slots.h"

namespace {

// The bot chooses among its player's slots by number.
constexpr int Slot(PlayerSlot slot) {
  return static_cast<int>(slot);
}

constexpr int PlayColumns = 10;
constexpr int PlayRows = 20;
constexpr int BotKeyLimit = 14;  // keys spent on one piece before the bot lets it fall

// The playing area as the bot sees it: cells[column 0..9][row 0..19].
using Board = std::array<std::array<uint8_t, PlayRows>, PlayColumns>;

bool Fits(const Board& board, int kind, int rotation, int column, int row) {
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i) {
      if (PieceCell(kind, rotation, j, i) == 0) continue;
      const int c = column + i - 1;
      const int r = row + j;
      if (c < 0 || c >= PlayColumns || r < 0 || r >= PlayRows || board[c][r] != 0) return false;
    }
  return true;
}

struct Outcome {
  double Score;
  int Lines;
};

constexpr uint8_t Mine = 2;  // a cell of the piece being weighed

// Puts the piece into the board as Mine cells; returns how high it lands, counted from the floor
// to the middle of its rows.
double Land(Board& board, int kind, int rotation, int column, int row) {
  int top = PlayRows;
  int bottom = -1;
  for (int j = 0; j < PieceBoxSize; ++j)
    for (int i = 0; i < PieceBoxSize; ++i)
      if (PieceCell(kind, rotation, j, i) != 0) {
        board[column + i - 1][row + j] = Mine;
        top = std::min(top, row + j);
        bottom = std::max(bottom, row + j);
      }
  return PlayRows - (top + bottom) / 2.0;
}

struct Cleared {
  int Lines = 0;
  int Cells = 0;  // cells of the piece in the removed rows
};

Cleared RemoveFullRows(Board& board) {
  Cleared cleared;
  for (int r = PlayRows - 1; r >= 0; --r) {
    bool full = true;
    int mine = 0;
    for (int c = 0; c < PlayColumns && full; ++c) {
      full = board[c][r] != 0;
      mine += board[c][r] == Mine;
    }
    if (!full) continue;
    ++cleared.Lines;
    cleared.Cells += mine;
    for (int c = 0; c < PlayColumns; ++c) {
      for (int k = r; k > 0; --k) board[c][k] = board[c][k - 1];
      board[c][0] = 0;
    }
    ++r;  // the row that came down is looked at again
  }
  return cleared;
}

int RowTransitions(const Board& board) {
  int transitions = 0;
  for (int r = 0; r < PlayRows; ++r) {
    bool previous = true;  // the walls count as filled
    for (int c = 0; c < PlayColumns; ++c) {
      const bool filled = board[c][r] != 0;
      transitions += filled != previous;
      previous = filled;
    }
    transitions += !previous;
  }
  return transitions;
}

// The sum of the depths of the wells in column c: open cells from the top with both sides filled.
int Wells(const Board& board, int c) {
  int wells = 0;
  int depth = 0;
  for (int r = 0; r < PlayRows && board[c][r] == 0; ++r) {
    const bool left = c == 0 || board[c - 1][r] != 0;
    const bool right = c == PlayColumns - 1 || board[c + 1][r] != 0;
    depth = left && right ? depth + 1 : 0;
    wells += depth;
  }
  return wells;
}

struct ColumnLook {
  int Transitions = 0;
  int Holes = 0;
  int Wells = 0;
  int RightColumn = 0;  // filled cells in the right column
  int Highest = 0;      // the stack's height
};

ColumnLook LookDownColumns(const Board& board, bool buildsWells) {
  ColumnLook look;
  for (int c = 0; c < PlayColumns; ++c) {
    bool previous = false;
    bool covered = false;
    for (int r = 0; r < PlayRows; ++r) {
      const bool filled = board[c][r] != 0;
      look.Transitions += filled != previous;
      previous = filled;
      if (filled) {
        if (!covered) look.Highest = std::max(look.Highest, PlayRows - r);
        covered = true;
        if (c == PlayColumns - 1) ++look.RightColumn;
      } else if (covered) {
        ++look.Holes;
      }
    }
    look.Transitions += !previous;  // the floor counts as filled
    if (buildsWells && c == PlayColumns - 1) continue;
    look.Wells += Wells(board, c);
  }
  return look;
}

// Dellacherie's weighing of where a piece lands, the cells it clears, the row and column
// transitions, holes and wells. The well builder keeps the right column free and holds back
// single lines while the stack is low, for the four lines at once that earn a Nastarovje.
Outcome Evaluate(Board board, int kind, int rotation, int column, int row, bool buildsWells) {
  const double landing = Land(board, kind, rotation, column, row);
  const Cleared cleared = RemoveFullRows(board);
  const int lines = cleared.Lines;
  const int rowTransitions = RowTransitions(board);
  const ColumnLook look = LookDownColumns(board, buildsWells);
  double score = -landing + lines * cleared.Cells - rowTransitions - look.Transitions -
                 4.0 * look.Holes - look.Wells;
  if (buildsWells) {
    if (look.Highest < 12) {
      score -= 6.0 * look.RightColumn;
      if (lines > 0 && lines < 4) score -= 2.0 * lines;
    }
    if (lines == 4) score += 20.0;
  }
  return {score, lines};
}

}  // namespace

int64_t SoakRandom::Exponential(int64_t meanUs) {
  const double u = Uniform();
  return static_cast<int64_t>(-std::log(1.0 - u) * static_cast<double>(meanUs));
}

void PressSlot(SoakHost& host, SoakRandom& rng, int slot, int64_t atUs) {
  const KeyCode& key = KeyBindings[slot];
  if (key.size() == 2 && key[0] == '\0') {
    host.PressExtended(static_cast<uint8_t>(key[1]), atUs);
    return;
  }
  uint8_t c = static_cast<uint8_t>(key[0]);
  if (c >= 'A' && c <= 'Z' && rng.Chance(0.3)) c = static_cast<uint8_t>(c - 'A' + 'a');
  host.Press(c, atUs);
}

void SoakPlayer::NewGame(int64_t nowUs, Role role) {
  const int pick = rng_.Below(100);
  style_ = pick < 45 ? Style::Masher : pick < 92 ? Style::Bot : Style::Idle;
  noise_ = rng_.Chance(0.5) ? 0.0 : rng_.Uniform() * 0.08;
  pauseMeanUs_ = rng_.Range(20, 400) * 1000000LL;
  drops_ = rng_.Chance(0.6);
  buildsWells_ = rng_.Chance(0.5);
  // A steady player who never pauses nor slips reaches Nastarovjes, Yin-Yangs and long games.
  steady_ = style_ == Style::Bot && rng_.Chance(0.35);
  if (role != Role::Any) {
    style_ = Style::Bot;
    steady_ = true;
    drops_ = role == Role::Racer;
    buildsWells_ = false;
  }
  if (steady_) noise_ = 0;
  switch (style_) {
    case Style::Masher:
      meanGapUs_ = rng_.Range(30000, 500000);
      break;
    case Style::Bot:
      meanGapUs_ = steady_ ? rng_.Range(15000, 50000) : rng_.Range(15000, 160000);
      if (role == Role::Racer) meanGapUs_ = rng_.Range(10000, 25000);
      break;
    case Style::Idle:
      meanGapUs_ = rng_.Range(2000000, 20000000);
      break;
  }
  nextUs_ = nowUs + rng_.Exponential(meanGapUs_);
  nextPauseUs_ = nowUs + rng_.Exponential(pauseMeanUs_);
  pauseUntilUs_ = 0;
  pieceIdentity_ = 0;
  lastRow_ = 99;
  target_ = {};
  keysForPiece_ = 0;
  dropped_ = false;
  // Some switch their aids on as soon as the game runs.
  wantsPreview_ = style_ != Style::Idle && rng_.Chance(0.4);
  wantsGuide_ = style_ != Style::Idle && rng_.Chance(0.5);
}

void SoakPlayer::PauseUntil(int64_t us) {
  if (steady_) return;
  if (us > pauseUntilUs_) pauseUntilUs_ = us;
}

int SoakPlayer::MasherSlot() {
  static constexpr int Weights[SlotsPerPlayer] = {26, 20, 26, 10, 5, 6, 7};
  int r = rng_.Below(100);
  for (int s = 0; s < SlotsPerPlayer; ++s) {
    if (r < Weights[s]) return s;
    r -= Weights[s];
  }
  return Slot(PlayerSlot::Left);
}

bool SoakPlayer::NewPieceSince() {
  const PlayerState& p = Player(player_);
  const TimerSlot& placed = TimerSlots[PlacingSlot(player_)];
  uint64_t id = static_cast<uint32_t>(p.Score);
  id = id * 1000003u + static_cast<uint16_t>(p.Lines);
  id = id * 1000003u + static_cast<uint32_t>(placed.Hour * 360000 + placed.Minute * 6000 +
                                             placed.Second * 100 + placed.Hundredths);
  id = id * 31u + static_cast<uint64_t>(p.Piece);
  id = id * 31u + static_cast<uint64_t>(p.NextPiece);
  const bool fresh = id != pieceIdentity_ || p.Row < lastRow_;
  pieceIdentity_ = id;
  lastRow_ = p.Row;
  return fresh;
}

SoakPlayer::Target SoakPlayer::ChooseTarget() const {
  const PlayerState& p = Player(player_);
  Board board{};
  for (int c = 0; c < PlayColumns; ++c)
    for (int r = 0; r < PlayRows; ++r) board[c][r] = Field(player_).Cell(c + 1, r);
  Target best;
  double bestScore = 0;
  for (int rotation = 0; rotation < PieceRotations; ++rotation) {
    // A rotation that looks like an earlier one lands the same way.
    bool seen = false;
    for (int earlier = 0; earlier < rotation && !seen; ++earlier)
      seen = std::equal(&PieceShapes[p.Piece * 64 + earlier * 16],
                        &PieceShapes[p.Piece * 64 + earlier * 16 + 16],
                        &PieceShapes[p.Piece * 64 + rotation * 16]);
    if (seen) continue;
    for (int column = -3; column <= 10; ++column) {
      if (!Fits(board, p.Piece, rotation, column, p.Row)) continue;
      int row = p.Row;
      while (Fits(board, p.Piece, rotation, column, row + 1)) ++row;
      const Outcome o = Evaluate(board, p.Piece, rotation, column, row, buildsWells_);
      if (!best.Valid || o.Score > bestScore) {
        best = {rotation, column, true};
        bestScore = o.Score;
      }
    }
  }
  return best;
}

int SoakPlayer::BotSlot() {
  const PlayerState& p = Player(player_);
  if (p.Nastarovjes >= 3 && !p.YinYangActive && rng_.Chance(0.3)) return Slot(PlayerSlot::YinYang);
  if (NewPieceSince()) {
    target_ = ChooseTarget();
    keysForPiece_ = 0;
    dropped_ = false;
  }
  // A second drop would reach the next piece if the first one's piece is placed before it.
  if (dropped_) return -1;
  int key = drops_ ? Slot(PlayerSlot::Drop) : -1;
  if (target_.Valid && keysForPiece_ < BotKeyLimit) {
    if (p.Rotation != target_.Rotation) {
      key = Slot(PlayerSlot::Rotate);
    } else if (p.Column < target_.Column) {
      key = Slot(PlayerSlot::Right);
    } else if (p.Column > target_.Column) {
      key = Slot(PlayerSlot::Left);
    }
  }
  if (key >= 0) ++keysForPiece_;
  dropped_ = key == Slot(PlayerSlot::Drop);
  return key;
}

void SoakPlayer::Act(SoakHost& host) {
  const int64_t now = host.NowUs();
  if (now < nextUs_) return;
  // One who places with sense waits to see the last key's effect on the screen.
  if (style_ == Style::Bot && host.KeysQueued() > 0) return;
  nextUs_ = now + std::max<int64_t>(rng_.Exponential(meanGapUs_), 5000);
  if (now >= nextPauseUs_ && !steady_) {
    PauseUntil(now + rng_.Range(300000, 20000000));
    nextPauseUs_ = now + rng_.Exponential(pauseMeanUs_);
  }
  if (now < pauseUntilUs_ || Player(player_).GameOver) return;
  const int first = SlotsPerPlayer * (player_ - 1);
  if (wantsPreview_ || wantsGuide_) {
    PressSlot(host, rng_,
              first + (wantsPreview_ ? Slot(PlayerSlot::Preview) : Slot(PlayerSlot::Guide)), now);
    (wantsPreview_ ? wantsPreview_ : wantsGuide_) = false;
    return;
  }
  int slot = -1;
  if (rng_.Chance(noise_) || style_ != Style::Bot) {
    slot = MasherSlot();
  } else {
    slot = BotSlot();
  }
  if (slot >= 0) PressSlot(host, rng_, first + slot, now);
}
