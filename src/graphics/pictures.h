// The stored pictures of the game screen: piece images, the packed background, the game-over
// banner, the Yin-Yang counter stages and the leader marks.
#pragma once

#include <array>
#include <cstdint>

#include "game/pieces.h"
#include "graphics/screen.h"

inline constexpr int Rotations = PieceRotations;

// 28 images, by kind then rotation.
extern const std::array<uint8_t, PieceKinds * Rotations * PieceImageBytes> SpriteBank;
const uint8_t* PieceImage(int kind, int rotation);

extern const std::array<uint8_t, BannerBytes> GameOverBanner;
// Stage s of player p is image 4 * (p - 1) + s.
extern const std::array<std::array<uint8_t, CounterImageBytes>, 8> CounterImages;
extern const std::array<std::array<uint8_t, LeaderImageBytes>, 16> LeaderImages;
extern const std::array<uint8_t, 8> LeaderColumns;

// The game-screen picture as a run-length stream of its four planes of page 0, one after the
// other. A byte other than PackEscape stands for itself; PackEscape, n, v writes v n times
// (n 1 to 255), or with n = 0 moves on to the start of the next plane. The last plane ends with
// the stream.
inline constexpr uint8_t PackEscape = 0x69;
extern const uint8_t BackgroundPicture[];
extern const int BackgroundPictureSize;

// Decodes such a stream into page 0, writing only what the stream says.
void UnpackPicture(const uint8_t* stream, int size);
// The whole game-screen picture into page 0, from its packed stream.
void UnpackBackground();

// The status pictures drawn from the stored images.
void DrawBanner(int byteColumn, int rows);
void DrawCounter(int player, int count);
void DrawLeaderImage(int image, int byteColumn);
