// One presentation for every host: the displayed screen turned into pixels.
#pragma once

#include <cstdint>

#include "pc/video/video.h"

inline constexpr int MaxFrameWidth = 720;
inline constexpr int MaxFrameHeight = 400;

// Bit positions of the 8-bit channels inside a 32-bit pixel. The default is RGBA in memory order
// on a little-endian machine (red in the lowest byte).
struct PixelLayout {
  int RedShift = 0;
  int GreenShift = 8;
  int BlueShift = 16;
  int AlphaShift = 24;
};

struct FrameSize {
  int Width;
  int Height;
};

// Graphics: 640 x 350 through the palette (and the VGA colour registers); text: 720 x 400 from
// 9 x 16 cells with attributes, blink and cursor, whose phases follow timeMs.
// out must hold MaxFrameWidth * MaxFrameHeight pixels; rows are width pixels apart.
FrameSize PresentScreen(const VideoState& video, uint32_t* out, const PixelLayout& layout,
                        uint32_t timeMs);

// As PresentScreen, but only the frame rows flagged in rows (one flag per row of the frame, nullptr
// for all) are drawn; the others keep what out held.
FrameSize PresentScreenRows(const VideoState& video, uint32_t* out, const PixelLayout& layout,
                            uint32_t timeMs, const uint8_t* rows);

// The size of the frame that PresentScreen gives for the screen's mode.
FrameSize FrameSizeOf(const VideoState& video);

// Where the text screen's cursor and blinking characters are in their cycles at timeMs.
struct TextPhases {
  bool CursorOn;
  bool CharactersShown;
};
TextPhases TextPhasesAt(uint32_t timeMs);

// The cursor's shape leaves it visible in its on phase.
bool CursorShown(const VideoState& video);

// The picture changes with time alone (a visible cursor or blinking characters).
bool ScreenBlinks(const VideoState& video);
// The blink phase that PresentScreen would use; a host presents again when it changes.
uint32_t BlinkPhase(uint32_t timeMs);
