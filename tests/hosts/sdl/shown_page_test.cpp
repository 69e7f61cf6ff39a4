/*
 * Checks how changed scanlines of the displayed page are found, and the row scaler that can redo
 * only what takes from such lines. ShownPage compares the global Video state with what it
 * remembered at the call before: true means that the marks in changed hold, false that everything
 * has to be drawn again. The tests therefore need one call to set the state to compare with and
 * another after the change. The scaler's tests use marks of the same form, one byte for each
 * source row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "hosts/sdl/sharp_scaler.h"
#include "hosts/sdl/shown_page.h"
#include "pc/video/video.h"

namespace {

// Turns the marks into ascending line numbers, so that a failed comparison names the lines.
std::vector<int> Marked(const std::vector<uint8_t>& changed) {
  std::vector<int> lines;
  for (size_t i = 0; i < changed.size(); ++i)
    if (changed[i] != 0) lines.push_back(static_cast<int>(i));
  return lines;
}

class ShownPageTest : public ::testing::Test {
 protected:
  // The asserted call does more than check: it makes page remember the current state, without
  // which the next call in a test could not return true.
  void SetUp() override {
    SetVideoMode(GraphicsMode);
    ASSERT_FALSE(page.ChangedScanlines(Video, changed));  // nothing remembered yet
  }
  ShownPage page;
  // Written by ChangedScanlines; the tests read it only after a call that returned true.
  std::vector<uint8_t> changed;
};

TEST_F(ShownPageTest, MarksTheScanlinesWrittenInAnyPlane) {
  ASSERT_TRUE(page.ChangedScanlines(Video, changed));
  EXPECT_TRUE(Marked(changed).empty());
  // An offset divided by BytesPerScanline gives the line, here 5. A single flipped bit, in the
  // first plane or the last, has to be enough.
  Video.Planes[0][5 * BytesPerScanline + 3] ^= 1;
  Video.Planes[3][349 * BytesPerScanline + 79] ^= 0x80;  // last byte of the last scanline
  ASSERT_TRUE(page.ChangedScanlines(Video, changed));
  EXPECT_EQ(Marked(changed), (std::vector<int>{5, 349}));
  // Each call also remembers what it saw, so the same writes are not reported twice.
  ASSERT_TRUE(page.ChangedScanlines(Video, changed));
  EXPECT_TRUE(Marked(changed).empty());
}

// Both writes change plane memory that the screen does not show. The second is the first byte
// after scanline 349, where a comparison running one line too far would find it.
TEST_F(ShownPageTest, IgnoresMemoryOutsideTheDisplayedPage) {
  Video.Planes[1][PageOffset + 10] ^= 0xFF;                    // page 1, not shown
  Video.Planes[2][BytesPerScanline * GraphicsHeight] ^= 0xFF;  // past the shown lines
  ASSERT_TRUE(page.ChangedScanlines(Video, changed));
  EXPECT_TRUE(Marked(changed).empty());
}

TEST_F(ShownPageTest, AnotherPageModeOrColoursRedrawsEverything) {
  struct Case {
    const char* What;
    void (*change)();
  };
  const Case cases[] = {
      {"page", [] { Video.DisplayedPage = 1; }},
      {"palette register", [] { Video.PaletteRegisters[3] ^= 1; }},
      {"colour register", [] { Video.ColourRegisters[7][0] ^= 1; }},
      {"adapter", [] { Video.VgaPresent = !Video.VgaPresent; }},
      {"text mode", [] { SetVideoMode(TextMode); }},
  };
  for (const Case& c : cases) {
    SetVideoMode(GraphicsMode);
    // Forget and the call after it give each case its own starting point. Without that call, the
    // false expected below would come from the forgetting and prove nothing about the change.
    page.Forget();
    page.ChangedScanlines(Video, changed);
    c.change();
    EXPECT_FALSE(page.ChangedScanlines(Video, changed)) << c.What;
  }
}

// Compares whole rows with single pixels at widths around four, where a group of four is missing,
// just full or followed by a leftover pixel.
TEST(MixRows, GivesWhatMixPixelsGivesForEveryPixel) {
  std::mt19937 random(7);
  for (const size_t width :
       {size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{640}, size_t{933}}) {
    std::vector<uint32_t> upper(width), lower(width), out(width);
    for (size_t x = 0; x < width; ++x) {
      upper[x] = static_cast<uint32_t>(random());
      lower[x] = static_cast<uint32_t>(random());
    }
    for (const uint32_t weight : {0u, 1u, 77u, 128u, 255u, 256u}) {
      MixRows(upper.data(), lower.data(), out.data(), width, weight);
      for (size_t x = 0; x < width; ++x)
        ASSERT_EQ(out[x], MixPixels(upper[x], lower[x], weight))
            << width << " " << weight << " " << x;
    }
  }
}

TEST(SharpScaler, RedoingTheChangedRowsGivesTheWholeScaling) {
  const int sizes[][4] = {
      {640, 350, 640, 480}, {640, 350, 1280, 960}, {720, 400, 933, 700}, {640, 350, 640, 350}};
  std::mt19937 random(11);
  for (const auto& size : sizes) {
    const int sw = size[0], sh = size[1], tw = size[2], th = size[3];
    std::vector<uint32_t> source(static_cast<size_t>(sw) * sh);
    for (uint32_t& p : source) p = random() & 0xFF3F3F3Fu;
    std::vector<uint32_t> partial(static_cast<size_t>(tw) * th), whole(partial.size());
    SharpScaler partialScaler, wholeScaler;
    std::vector<RowBand> bands;
    // The full first scaling fills partial; the rounds then build on it and never scale it whole
    // again by request.
    partialScaler.ScaleChanged(source.data(), sw, sh, partial.data(), tw, tw, th, nullptr, bands);
    for (int round = 0; round < 5; ++round) {
      std::vector<uint8_t> changed(static_cast<size_t>(sh), 0);
      for (int i = 0; i < 3; ++i) {
        const int line = static_cast<int>(random() % static_cast<uint32_t>(sh));
        changed[static_cast<size_t>(line)] = 1;
        source[static_cast<size_t>(line) * sw + random() % static_cast<uint32_t>(sw)] ^=
            0x00101010u;
      }
      // Taken before the partial scaling, to tell afterwards which rows it altered.
      const std::vector<uint32_t> before = partial;
      partialScaler.ScaleChanged(source.data(), sw, sh, partial.data(), tw, tw, th, changed.data(),
                                 bands);
      wholeScaler.Scale(source.data(), sw, sh, whole.data(), tw, tw, th);
      ASSERT_EQ(partial, whole) << sw << "x" << sh << " to " << tw << "x" << th;
      // Rows outside the bands were not touched; the bands are in order and apart.
      std::vector<uint8_t> inBand(static_cast<size_t>(th), 0);
      for (size_t b = 0; b < bands.size(); ++b) {
        if (b > 0) {
          // Bands may not even touch: one covering rows 0 to 3 has First + Count = 4, so the next
          // has to start at 5 or later.
          EXPECT_GT(bands[b].First, bands[b - 1].First + bands[b - 1].Count);
        }
        for (int y = bands[b].First; y < bands[b].First + bands[b].Count; ++y)
          inBand[static_cast<size_t>(y)] = 1;
      }
      for (int y = 0; y < th; ++y) {
        if (inBand[static_cast<size_t>(y)] != 0) continue;
        for (int x = 0; x < tw; ++x) {
          const size_t at = static_cast<size_t>(y) * tw + x;
          ASSERT_EQ(partial[at], before[at]) << "row " << y << " outside the bands changed";
        }
      }
    }
  }
}

}  // namespace
