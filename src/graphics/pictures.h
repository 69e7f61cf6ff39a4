// The stored pictures of the game screen: piece images, the packed background, the game-over
// banner, the Yin-Yang counter stages and the leader marks.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/screen.h"

inline constexpr int PieceKinds = 7;
inline constexpr int Rotations = 4;

// 28 images, by kind then rotation.
extern const std::array<uint8_t, PieceKinds * Rotations * PieceImageBytes> SpriteBank;
const uint8_t* PieceImage(int kind, int rotation);

extern const std::array<uint8_t, BannerBytes> GameOverBanner;
// Stage s of player p is image 4 * (p - 1) + s.
extern const std::array<std::array<uint8_t, CounterImageBytes>, 8> CounterImages;
extern const std::array<std::array<uint8_t, LeaderImageBytes>, 16> LeaderImages;
extern const std::array<uint8_t, 8> LeaderColumns;

// The whole game-screen picture into page 0, from its packed stream.
void UnpackBackground();

// The status pictures drawn from the stored images.
void DrawBanner(int byteColumn, int rows);
void DrawCounter(int player, int count);
void DrawLeaderImage(int image, int byteColumn);
