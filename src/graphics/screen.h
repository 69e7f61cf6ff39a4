// The drawing operations of the graphics screen. They write whole bytes of single planes of
// Video.planes, like the game did through the EGA's map mask, and check none of their arguments:
// the callers keep everything on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Planar pictures: all of plane 0 first, then planes 1 to 3; scanlines from the top, each W bytes
// from left to right, leftmost pixel in bit 7.
inline constexpr int PieceImageWidth = 8;  // bytes
inline constexpr int PieceImageHeight = 52;
inline constexpr int PieceImageBytes = PieceImageWidth * PieceImageHeight * 4;
inline constexpr int LeaderImageWidth = 2;
inline constexpr int LeaderImageHeight = 15;
inline constexpr int LeaderImageBytes = LeaderImageWidth * LeaderImageHeight * 4;
inline constexpr int BannerWidth = 18;
inline constexpr int BannerHeight = 26;
inline constexpr int BannerBytes = BannerWidth * BannerHeight * 4;
inline constexpr int CounterImageWidth = 8;
inline constexpr int CounterImageHeight = 43;
inline constexpr int CounterImageBytes = CounterImageWidth * CounterImageHeight * 4;

inline constexpr int TextCellWidth = 8;  // pixels of a text cell on the graphics screen
inline constexpr int GraphicsCellHeight = 14;
inline constexpr int BlockHeight = 13;  // scanlines of one playfield cell
inline constexpr int GuideLineSaveSize = 350;

// The plane 1 bytes under each player's last drawn guide mark, index 0 for player 1.
extern std::array<std::array<uint8_t, GuideLineSaveSize>, 2> GuideLineSave;

// Opaque text in 8 x 14 cells of code page 437 glyphs; an empty text draws nothing at all.
void PrintAt(std::string_view text, int column, int row, int foreground, int background, int page);

// A 64 x 52 piece image onto page 0 at (byte column, scanline); zero bytes of a plane leave
// that plane alone.
void DrawSprite(int byteColumn, int scanline, const uint8_t* image);
// Clears every plane byte that DrawSprite would write with the same image.
void EraseSprite(int byteColumn, int scanline, const uint8_t* image);

// Moves the picture of playfield rows 0 to row - 1 of the player down by one block row.
void ShiftRowsDown(int row, int player);

inline constexpr int GuideMarkDraw = 1;  // any other mode restores
// The dotted guide line in plane 1 from block row startBlockRow down to the floor.
void GuideMark(int player, int byteColumn, int startBlockRow, int mode);

// The player's next-piece box to colour 0; any player but 1 means player 2's box.
void ClearPreview(int player);

// Opaque copies of the status pictures; the caller picks the picture.
void DrawLeaderImage(const uint8_t* image, int byteColumn);
// The bottom rows (1 to 26) of the game-over banner, from scanline 150 down.
void DrawBanner(const uint8_t* banner, int byteColumn, int rows);
// The player's column of Yin-Yang symbols for count 0 to 15, from the player's four stages
// (0 empty slot to 3 complete symbol).
void DrawCounter(const uint8_t* const stages[4], int player, int count);

// Blanks the page that starts at this plane offset (0 or PageOffset).
void ClearPage(int start);
void ShowPage(int page);
