// The first window's size as a function of the desktop: the sizes worked out by hand for the
// displays that players have, bare (no panel, as under Xvfb) and less a panel of 40 pixels.
#include "hosts/sdl/window_size.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SizeCase {
  int UsableWidth, UsableHeight, Scale;
  int Width, Height;
  bool Cut;
};

const SizeCase Cases[] = {
    // No scale: the largest 4:3 within nine tenths, or a whole multiple no smaller than nine
    // tenths of that which fits on the desktop.
    {1366, 728, 0, 820, 615, false},
    {1366, 768, 0, 868, 651, false},
    {1920, 1040, 0, 1280, 960, false},
    {1920, 1080, 0, 1280, 960, false},
    {2560, 1400, 0, 1624, 1218, false},
    {2560, 1440, 0, 1672, 1254, false},
    {3840, 2120, 0, 2560, 1920, false},
    {3840, 2160, 0, 2560, 1920, false},
    {1280, 984, 0, 1124, 843, false},
    {1280, 800, 0, 904, 678, false},
    {1920, 1160, 0, 1280, 960, false},  // 1920 x 1200: 1336 x 1002 would be hardly larger
    // 640 x 480 where it fits, though it takes more than nine tenths.
    {800, 560, 0, 640, 480, false},
    {800, 600, 0, 640, 480, false},
    // Smaller than 640 x 480 with its frame: the nine tenths, down to the smallest window.
    {640, 440, 0, 472, 354, false},
    {640, 480, 0, 520, 390, false},
    {320, 200, 0, 320, 240, false},
    // A display SDL cannot measure.
    {0, 0, 0, 640, 480, false},
    // A scale whose window fits is taken as asked, however much of the desktop it takes.
    {1920, 1040, 1, 640, 480, false},
    {1920, 1040, 2, 1280, 960, false},
    {3840, 2120, 4, 2560, 1920, false},
    {800, 600, 1, 640, 480, false},
    {2560, 1440, 2, 1280, 960, false},
    // One that does not fit is cut down to the size without a scale.
    {1920, 1040, 3, 1280, 960, true},
    {1920, 1080, 16, 1280, 960, true},
    {1366, 728, 2, 820, 615, true},
    {1366, 768, 2, 868, 651, true},
    {2560, 1440, 3, 1672, 1254, true},
    {3840, 2160, 5, 2560, 1920, true},
    {1280, 984, 2, 1124, 843, true},
    {640, 440, 1, 472, 354, true},
    {320, 200, 1, 320, 240, true},
    // Nothing to cut it to where the display is not known.
    {0, 0, 3, 1920, 1440, false},
};

TEST(FirstWindowSize, FitsTheDesktopOfEachDisplay) {
  for (const SizeCase& c : Cases) {
    const WindowSize size = FirstWindowSize(c.UsableWidth, c.UsableHeight, c.Scale);
    const std::string what = std::to_string(c.UsableWidth) + "x" + std::to_string(c.UsableHeight) +
                             " scale " + std::to_string(c.Scale);
    EXPECT_EQ(size.Width, c.Width) << what;
    EXPECT_EQ(size.Height, c.Height) << what;
    EXPECT_EQ(size.Cut, c.Cut) << what;
  }
}

// What must hold of any desktop, whichever size the rule picks.
TEST(FirstWindowSize, IsFourThreeAndStaysOnTheDesktop) {
  for (int w = 200; w <= 4000; w += 37) {
    for (int h = 150; h <= 2400; h += 29) {
      for (int scale : {0, 1, 2, 3, 16}) {
        const WindowSize size = FirstWindowSize(w, h, scale);
        const std::string what =
            std::to_string(w) + "x" + std::to_string(h) + " scale " + std::to_string(scale);
        EXPECT_EQ(size.Width * 3, size.Height * 4) << what;
        EXPECT_GE(size.Width, MinimumWindowWidth) << what;
        const bool fits = size.Width + FrameRoomWidth <= w && size.Height + FrameRoomHeight <= h;
        EXPECT_TRUE(fits || size.Width == MinimumWindowWidth) << what;
        EXPECT_TRUE(scale == 0 || size.Cut || size.Width == 640 * scale) << what;
        EXPECT_TRUE(!size.Cut || size.Width == FirstWindowSize(w, h, 0).Width) << what;
        EXPECT_TRUE(!size.Cut || size.Width < 640 * scale) << what;
      }
    }
  }
}

TEST(ScaleCutLine, SaysWhatWasAskedWhatTheDesktopHasAndWhatItGets) {
  const WindowSize size = FirstWindowSize(1920, 1040, 3);
  EXPECT_EQ(ScaleCutLine(1920, 1040, 3, size),
            "duvo: DUVO_SCALE=3 (1920x1440) is larger than the desktop (1920x1040 usable); the "
            "window opens at 1280x960");
}

}  // namespace
