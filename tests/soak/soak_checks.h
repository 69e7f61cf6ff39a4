// What must hold after every pass of a game, whatever the players press: the playfields and
// their walls, the shared piece sequence, the falling pieces, and what the screen shows of them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/players.h"
#include "pc/video/video.h"

class SoakChecker {
 public:
  SoakChecker();

  // The game screen stands as the title left it and no piece has spawned yet.
  void StartGame();

  // The rules' own state after a pass: cheap, for every pass.
  void CheckState();
  // The screen against that state, for each player whose state has changed since it was last
  // looked at, or for both when all is set. The checks take the falling pieces and guide lines
  // away and put them back, which must leave the screen exactly as it was.
  void CheckScreen(bool all);

  // The boss screen hides the game and must give it back unchanged.
  void BossEnter();
  void BossLeft();

  bool Failed() const { return !failure_.empty(); }
  const std::string& Failure() const { return failure_; }

  int64_t ScreenChecks = 0;

 private:
  void Fail(const std::string& what);
  void CheckField(int player);
  void CheckSequence();
  void CheckFallingPiece(int player);
  void CheckDistanceDisplay();
  void CheckNumberDisplays(int player);
  void CheckPieceImage(int player);
  void CheckGuideLine(int player);
  void CheckStackPicture(int player, int firstRow, int lastRow);
  void CheckPreview(int player);
  void CheckBanner(int player);
  void CheckCounter(int player);

  std::string failure_;
  // Page 0 as the title left it, for the places that show the background until first drawn.
  std::array<std::array<uint8_t, PageOffset>, PlaneCount> background_{};
  std::array<std::array<uint8_t, PageOffset>, PlaneCount> bossSaved_{};
  bool bossSavedValid_ = false;
  // The unused records of index 0 as the program started.
  std::array<uint8_t, sizeof(PlayerState)> unusedPlayer_{};
  std::array<uint8_t, sizeof(Playfield)> unusedField_{};
  // Each player's state as the screen checks last saw it, byte for byte.
  std::array<std::array<uint8_t, sizeof(PlayerState)>, 3> seenPlayers_{};
  std::array<std::array<uint8_t, sizeof(Playfield)>, 3> seenFields_{};
};
