#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/sdl/sharp_scaler.h"
#include "hosts/sdl/window_area.h"

namespace {

TEST(FourThreeArea, TakesTheLargestCentredAreaOfTheWindow) {
  struct Case {
    int WindowWidth, windowHeight;
    AreaRect Area;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},     {1280, 960, {0, 0, 1280, 960}},
      {1280, 800, {107, 0, 1066, 800}}, {1000, 700, {33, 0, 933, 700}},
      {800, 1000, {0, 200, 800, 600}},  {1920, 1080, {240, 0, 1440, 1080}},
  };
  for (const Case& c : cases) {
    const AreaRect a = FourThreeArea(c.WindowWidth, c.windowHeight);
    EXPECT_EQ(a.X, c.Area.X) << c.WindowWidth << "x" << c.windowHeight;
    EXPECT_EQ(a.Y, c.Area.Y) << c.WindowWidth << "x" << c.windowHeight;
    EXPECT_EQ(a.W, c.Area.W) << c.WindowWidth << "x" << c.windowHeight;
    EXPECT_EQ(a.H, c.Area.H) << c.WindowWidth << "x" << c.windowHeight;
  }
}

TEST(FourThreeArea, StaysInsideAnyWindow) {
  for (int w = 1; w < 400; w += 7) {
    for (int h = 1; h < 400; h += 11) {
      const AreaRect a = FourThreeArea(w, h);
      EXPECT_GE(a.X, 0);
      EXPECT_GE(a.Y, 0);
      EXPECT_LE(a.X + a.W, w) << w << "x" << h;
      EXPECT_LE(a.Y + a.H, h) << w << "x" << h;
      EXPECT_TRUE(a.W == w || a.H == h) << w << "x" << h;  // it touches two edges
      EXPECT_LE(std::abs(a.W * 3 - a.H * 4), 4) << w << "x" << h;
    }
  }
}

TEST(WholeRowsArea, TakesTheLargestWholeMultipleOfTheRowsInFourThree) {
  struct Case {
    int OutputWidth, OutputHeight, FrameWidth, FrameHeight;
    AreaRect Area;
  };
  const Case cases[] = {
      {1920, 1080, 640, 350, {260, 15, 1400, 1050}},  // three rows for each
      {1920, 1080, 720, 400, {427, 140, 1066, 800}},  // text: two
      {1366, 768, 640, 350, {216, 34, 933, 700}},
      {1366, 768, 720, 400, {416, 184, 533, 400}},
      {2560, 1440, 640, 350, {347, 20, 1866, 1400}},
      {3840, 2160, 640, 350, {520, 30, 2800, 2100}},
      {3840, 2160, 720, 400, {587, 80, 2666, 2000}},
      {1280, 1024, 640, 350, {173, 162, 933, 700}},
      {1080, 1920, 640, 350, {73, 610, 933, 700}},  // a display on its side: the width decides
      {640, 480, 640, 350, {87, 65, 466, 350}},
      {320, 240, 640, 350, {0, 0, 320, 240}},  // lower than the frame: filled after all
  };
  for (const Case& c : cases) {
    const AreaRect a = WholeRowsArea(c.OutputWidth, c.OutputHeight, c.FrameWidth, c.FrameHeight);
    const std::string what = std::to_string(c.OutputWidth) + "x" + std::to_string(c.OutputHeight) +
                             " frame " + std::to_string(c.FrameHeight);
    EXPECT_EQ(a.X, c.Area.X) << what;
    EXPECT_EQ(a.Y, c.Area.Y) << what;
    EXPECT_EQ(a.W, c.Area.W) << what;
    EXPECT_EQ(a.H, c.Area.H) << what;
  }
}

// What the setting is for: the scaler gives every row of the screen the same whole number of rows.
TEST(WholeRowsArea, GivesEveryRowOfTheScreenTheSameRows) {
  for (int outputHeight = 400; outputHeight <= 2200; outputHeight += 13) {
    for (const int frameHeight : {350, 400}) {
      const AreaRect a = WholeRowsArea(outputHeight * 2, outputHeight, 640, frameHeight);
      ASSERT_LE(a.H, outputHeight);
      std::vector<int> rowsOf(static_cast<size_t>(frameHeight), 0);
      for (const ScaleTap& tap : AreaScaleTaps(frameHeight, a.H)) {
        EXPECT_EQ(tap.Weight, 0) << outputHeight << " " << frameHeight;
        ++rowsOf[static_cast<size_t>(tap.First)];
      }
      for (int rows : rowsOf) EXPECT_EQ(rows, a.H / frameHeight) << outputHeight;
      EXPECT_GT(a.H + frameHeight, outputHeight) << "a larger multiple would fit";
    }
  }
}

// How much of the target each source pixel gets, in target pixels.
std::vector<double> Coverage(int source, int target) {
  std::vector<double> share(static_cast<size_t>(source), 0.0);
  for (const ScaleTap& tap : AreaScaleTaps(source, target)) {
    share[static_cast<size_t>(tap.First)] += (256 - tap.Weight) / 256.0;
    if (tap.Weight > 0) share[static_cast<size_t>(tap.First + 1)] += tap.Weight / 256.0;
  }
  return share;
}

TEST(AreaScaleTaps, EverySourcePixelKeepsItsWidth) {
  // Plain nearest-neighbour scaling of 350 lines to 480 makes some lines twice as thick as others;
  // here every line gets the same share of the target, up to the rounding of the weights.
  const int sizes[][2] = {{350, 480}, {640, 933}, {400, 720}, {720, 1066}, {350, 1080}};
  for (const auto& size : sizes) {
    const std::vector<double> share = Coverage(size[0], size[1]);
    const double expected = static_cast<double>(size[1]) / size[0];
    for (size_t i = 0; i < share.size(); ++i) {
      EXPECT_NEAR(share[i], expected, 0.01) << size[0] << " to " << size[1] << ", pixel " << i;
    }
  }
}

TEST(AreaScaleTaps, WholeMultiplesAreNearestNeighbour) {
  for (int factor = 1; factor <= 4; ++factor) {
    const std::vector<ScaleTap> taps = AreaScaleTaps(350, 350 * factor);
    for (size_t x = 0; x < taps.size(); ++x) {
      EXPECT_EQ(taps[x].First, static_cast<int>(x) / factor) << factor << ": " << x;
      EXPECT_EQ(taps[x].Weight, 0) << factor << ": " << x;
    }
  }
}

TEST(AreaScaleTaps, NeverReachBeyondTheSource) {
  const int sizes[][2] = {{720, 640}, {720, 300}, {350, 481}, {1, 5}, {5, 1}};
  for (const auto& size : sizes) {
    for (const ScaleTap& tap : AreaScaleTaps(size[0], size[1])) {
      EXPECT_GE(tap.First, 0);
      EXPECT_LT(tap.First + (tap.Weight > 0 ? 1 : 0), size[0]) << size[0] << " to " << size[1];
    }
  }
}

TEST(MixPixels, MixesEachChannelOnItsOwn) {
  const uint32_t a = 0x10FF2080;
  const uint32_t b = 0xF0003A00;
  EXPECT_EQ(MixPixels(a, b, 0), a);
  EXPECT_EQ(MixPixels(a, b, 256), b);
  const uint32_t half = MixPixels(a, b, 128);
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = (a >> shift) & 255;
    const int cb = (b >> shift) & 255;
    EXPECT_NEAR(static_cast<int>((half >> shift) & 255), (ca + cb) / 2, 1) << shift;
  }
}

TEST(SharpScaler, KeepsColoursOutsideTheEdgesOfSourcePixels) {
  // A 4 x 2 source of distinct colours scaled to 10 x 5: pixels wholly inside one source pixel keep
  // its colour exactly; only pixels on an edge are mixed.
  const uint32_t source[] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF,
                             0xFF000000, 0xFF808080, 0xFF00FFFF, 0xFFFF00FF};
  std::vector<uint32_t> target(10 * 5, 0);
  SharpScaler scaler;
  scaler.Scale(source, 4, 2, target.data(), 10, 10, 5);
  EXPECT_EQ(target[0], source[0]);
  EXPECT_EQ(target[9], source[3]);
  EXPECT_EQ(target[4 * 10 + 0], source[4]);
  EXPECT_EQ(target[4 * 10 + 9], source[7]);
  // Column 2 covers source columns 0 and 1 half each (2.5 target pixels per source pixel).
  const uint32_t edge = target[2];
  EXPECT_NE(edge, source[0]);
  EXPECT_NE(edge, source[1]);
  EXPECT_EQ(edge, MixPixels(source[0], source[1], 128));
}

}  // namespace
