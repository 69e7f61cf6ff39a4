#include "hud/leader.h"

#include "game/players.h"
#include "game/timer_slots.h"
#include "graphics/pictures.h"

namespace {

constexpr int StepInterval = 20;
constexpr int Phases = 4;
constexpr int Player2Marks = 4;   // images 4 to 7
constexpr int Player1Blanks = 8;  // images 8 to 11
constexpr int Player2Blanks = 12;
constexpr int Player2Positions = 4;  // LeaderColumns 4 to 7

}  // namespace

void StepLeaderIndicator() {
  if (ElapsedSince(LeaderSlot) <= StepInterval) return;
  int phase = LeaderPhase;
  DrawLeaderImage(Player1Blanks + phase, LeaderColumns[phase]);
  DrawLeaderImage(Player2Blanks + phase, LeaderColumns[Player2Positions + phase]);
  phase = (phase + 1) % Phases;
  LeaderPhase = static_cast<uint8_t>(phase);
  // In a wider type than the positions, so that no difference wraps round.
  const int lead = Player(1).SeqPos - Player(2).SeqPos;
  if (lead > 0) DrawLeaderImage(phase, LeaderColumns[phase]);
  if (lead < 0) DrawLeaderImage(Player2Marks + phase, LeaderColumns[Player2Positions + phase]);
  StampSlot(LeaderSlot);
}
