// The stored pictures put to use: piece images by kind and rotation, and the status pictures
// drawn by number.
#include "graphics/pictures.h"

// Byte columns of the leader marks 0 to 7; the blanks 8 to 15 go where marks 0 to 7 went.
const std::array<uint8_t, 8> LeaderColumns = {34, 32, 30, 28, 44, 46, 48, 50};

const uint8_t* PieceImage(int kind, int rotation) {
  return SpriteBank.data() + (kind * Rotations + rotation) * PieceImageBytes;
}

void DrawBanner(int byteColumn, int rows) {
  DrawBanner(GameOverBanner.data(), byteColumn, rows);
}

void DrawCounter(int player, int count) {
  const int first = player == 1 ? 0 : 4;
  const uint8_t* const stages[4] = {CounterImages[first].data(), CounterImages[first + 1].data(),
                                    CounterImages[first + 2].data(),
                                    CounterImages[first + 3].data()};
  DrawCounter(stages, player, count);
}

void DrawLeaderImage(int image, int byteColumn) {
  DrawLeaderImage(LeaderImages[image].data(), byteColumn);
}
