/*
 * Chooses the first window's size in whole pixels. A scale that is set and fits is used directly;
 * otherwise the choice falls between a whole multiple of 640 x 480 and a freely sized 4:3 window,
 * with a minimum below them. The same units serve the message about a cut scale.
 */
#include "hosts/sdl/window_size.h"

#include <algorithm>

namespace {

constexpr int UnitWidth = 640;
constexpr int UnitHeight = 480;

bool FitsWithFrame(int width, int height, int usableWidth, int usableHeight) {
  return width + FrameRoomWidth <= usableWidth && height + FrameRoomHeight <= usableHeight;
}

// The largest 4:3 size whose window takes at most nine tenths of the desktop each way.
WindowSize NineTenthsSize(int usableWidth, int usableHeight) {
  const int roomWidth = usableWidth * 9 / 10 - FrameRoomWidth;
  const int roomHeight = usableHeight * 9 / 10 - FrameRoomHeight;
  // Counting in units of 4 x 3 pixels keeps the shape exact: 1920 x 1080 leaves room for 1712 x
  // 932, so 310 units give 1240 x 930. The lower bound of 0 keeps a tiny desktop from yielding a
  // negative size.
  const int units = std::max(std::min(roomWidth / 4, roomHeight / 3), 0);
  return {units * 4, units * 3, false};
}

WindowSize SizeWithoutScale(int usableWidth, int usableHeight) {
  if (usableWidth <= 0 || usableHeight <= 0) return {UnitWidth, UnitHeight, false};
  const WindowSize free = NineTenthsSize(usableWidth, usableHeight);
  const int whole = std::min((usableWidth - FrameRoomWidth) / UnitWidth,
                             (usableHeight - FrameRoomHeight) / UnitHeight);
  // On 1920 x 1080 whole is 2, and 1280 * 10 is at least 1240 * 9, so 1280 x 960 wins over 1240 x
  // 930.
  if (whole >= 1 && UnitWidth * whole * 10 >= free.Width * 9)
    return {UnitWidth * whole, UnitHeight * whole, false};
  // Testing the width is enough, as both sizes are 4:3. The minimum is returned even where the
  // desktop is smaller.
  if (free.Width < MinimumWindowWidth) return {MinimumWindowWidth, MinimumWindowHeight, false};
  return free;
}

}  // namespace

WindowSize FirstWindowSize(int usableWidth, int usableHeight, int scale) {
  if (scale <= 0) return SizeWithoutScale(usableWidth, usableHeight);
  const int width = UnitWidth * scale;
  const int height = UnitHeight * scale;
  // A display whose size SDL does not know has nothing to cut the window to.
  if (usableWidth <= 0 || usableHeight <= 0 ||
      FitsWithFrame(width, height, usableWidth, usableHeight))
    return {width, height, false};
  WindowSize cut = SizeWithoutScale(usableWidth, usableHeight);
  // Scale 3 asks for 1920 x 1440, which a 1920 x 1080 desktop cannot hold, so 1280 x 960 comes
  // back with Cut set.
  cut.Cut = true;
  return cut;
}

std::string ScaleCutLine(int usableWidth, int usableHeight, int scale, const WindowSize& size) {
  auto dimensions = [](int w, int h) { return std::to_string(w) + "x" + std::to_string(h); };
  return "duvo: DUVO_SCALE=" + std::to_string(scale) + " (" +
         dimensions(UnitWidth * scale, UnitHeight * scale) + ") is larger than the desktop (" +
         dimensions(usableWidth, usableHeight) + " usable); the window opens at " +
         dimensions(size.Width, size.Height);
}
