/*
 * Checks the scaler's shortcuts against plainer results that they must match bit for bit. MixRows
 * is compared with MixPixels applied one by one, and Scale with a reference built from the taps of
 * AreaScaleTaps. Scale then serves as the yardstick for ScaleChanged, which redoes only the rows
 * that take from changed source rows and so depends on its target still holding the result of the
 * call before. The last test puts ChangedRowsPresenter in front of ScaleChanged and drives both
 * from the global Video state.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "hosts/sdl/sharp_scaler.h"
#include "pc/video/present.h"
#include "pc/video/present_changes.h"
#include "pc/video/video.h"

namespace {

// The widths lie below, at and just above four, and 933 is 4 x 233 + 1, so mixing in groups of
// four is tried with and without pixels left over. The weights take in 0 and 256 as well as values
// between them.
TEST(MixRows, GivesWhatMixPixelsGivesForEveryPixel) {
  std::mt19937 random(7);
  for (const size_t width :
       {size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{640}, size_t{933}}) {
    std::vector<uint32_t> upper(width), lower(width), out(width);
    // Random values fill all four bytes, the top one included, so a carry from one byte into the
    // next would show.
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

// Every target pixel is its column's tap mixed within each of two source rows, then those mixed by
// its row's tap, pixel by pixel through MixPixels, for widths that leave pixels over after the
// scaler's groups of four and for weights of 0 at a row's last pixel.
TEST(SharpScaler, MixesEachPixelByTheTapsOfBothAxes) {
  // The target widths 933, 1919, 7 and 641 leave 1, 3, 3 and 1 pixels after groups of four; 960
  // leaves none. 641 x 351 is one pixel more than its source each way.
  const int sizes[][4] = {{640, 350, 960, 720},
                          {720, 400, 933, 701},
                          {640, 350, 1919, 1439},
                          {5, 3, 7, 5},
                          {640, 350, 641, 351}};
  std::mt19937 random(3);
  for (const auto& size : sizes) {
    const int sw = size[0], sh = size[1], tw = size[2], th = size[3];
    std::vector<uint32_t> source(static_cast<size_t>(sw) * sh);
    for (uint32_t& p : source) p = static_cast<uint32_t>(random());
    std::vector<uint32_t> target(static_cast<size_t>(tw) * th);
    SharpScaler scaler;
    scaler.Scale(source.data(), sw, sh, target.data(), tw, tw, th);
    const std::vector<ScaleTap> columns = AreaScaleTaps(sw, tw);
    const std::vector<ScaleTap> rows = AreaScaleTaps(sh, th);
    // Gives a source row as seen at target column x. With weight 0 the pixel is taken as it is and
    // its right neighbour is not read: for First at the last column, that neighbour would lie past
    // the row, and in the last row past the end of source.
    auto across = [&](int row, int x) {
      const ScaleTap& c = columns[static_cast<size_t>(x)];
      const uint32_t* in = source.data() + static_cast<size_t>(row) * sw;
      return c.Weight == 0
                 ? in[c.First]
                 : MixPixels(in[c.First], in[c.First + 1], static_cast<uint32_t>(c.Weight));
    };
    for (int y = 0; y < th; ++y) {
      const ScaleTap& r = rows[static_cast<size_t>(y)];
      for (int x = 0; x < tw; ++x) {
        // Mixing goes across first and down second, and the comparison has no tolerance, so the
        // scaler's result must agree with this order to the last bit. The row below is fetched
        // only for a weight other than 0, because after row sh - 1 there is none.
        const uint32_t upper = across(r.First, x);
        const uint32_t expected = r.Weight == 0 ? upper
                                                : MixPixels(upper, across(r.First + 1, x),
                                                            static_cast<uint32_t>(r.Weight));
        ASSERT_EQ(target[static_cast<size_t>(y) * tw + x], expected)
            << sw << "x" << sh << " to " << tw << "x" << th << " at " << x << "," << y;
      }
    }
  }
}

// One target lives through five rounds of small changes and is compared each time with a full
// scaling of the same source. Two scalers are used so that nothing the full scaling keeps can help
// or disturb the partial one.
TEST(SharpScaler, RedoingTheChangedRowsGivesTheWholeScaling) {
  const int sizes[][4] = {
      {640, 350, 640, 480}, {640, 350, 1280, 960}, {720, 400, 933, 700}, {640, 350, 640, 350}};
  std::mt19937 random(11);
  for (const auto& size : sizes) {
    const int sw = size[0], sh = size[1], tw = size[2], th = size[3];
    std::vector<uint32_t> source(static_cast<size_t>(sw) * sh);
    // The mask holds the three lower bytes to 0..63. The XOR with 0x101010 below flips bit 4 in
    // each of them, so it alters the pixel and stays in that range: 0x3F becomes 0x2F.
    for (uint32_t& p : source) p = random() & 0xFF3F3F3Fu;
    std::vector<uint32_t> partial(static_cast<size_t>(tw) * th), whole(partial.size());
    SharpScaler partialScaler, wholeScaler;
    std::vector<RowBand> bands;
    // Null in place of the marks has every row scaled. The rounds need this start, as partial
    // holds only zeros before it and later calls leave rows outside their bands alone.
    partialScaler.ScaleChanged(source.data(), sw, sh, partial.data(), tw, tw, th, nullptr, bands);
    for (int round = 0; round < 5; ++round) {
      std::vector<uint8_t> changed(static_cast<size_t>(sh), 0);
      // The three draws may hit the same line, so one to three rows end up marked.
      for (int i = 0; i < 3; ++i) {
        const int line = static_cast<int>(random() % static_cast<uint32_t>(sh));
        changed[static_cast<size_t>(line)] = 1;
        source[static_cast<size_t>(line) * sw + random() % static_cast<uint32_t>(sw)] ^=
            0x00101010u;
      }
      const std::vector<uint32_t> before = partial;
      partialScaler.ScaleChanged(source.data(), sw, sh, partial.data(), tw, tw, th, changed.data(),
                                 bands);
      wholeScaler.Scale(source.data(), sw, sh, whole.data(), tw, tw, th);
      ASSERT_EQ(partial, whole) << sw << "x" << sh << " to " << tw << "x" << th;
      // Rows outside the bands were not touched; the bands are in order and apart.
      std::vector<uint8_t> inBand(static_cast<size_t>(th), 0);
      for (size_t b = 0; b < bands.size(); ++b) {
        // Strictly greater demands a gap: after a band with First 10 and Count 5, which covers
        // rows 10 to 14, the next may start at 16 but not at 15, so touching bands have to be
        // joined.
        if (b > 0) {
          EXPECT_GT(bands[b].First, bands[b - 1].First + bands[b - 1].Count);
        }
        for (int y = bands[b].First; y < bands[b].First + bands[b].Count; ++y)
          inBand[static_cast<size_t>(y)] = 1;
      }
      // Together with partial equal to whole, this means that a caller who copies only the bands
      // to the screen misses no changed pixel.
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

// What the window does on the CPU: the kept frame, drawn again where the screen changed, scaled
// only in the rows that take from those; after every step the window is what scaling the whole
// present gives.
TEST(SharpScaler, ScalingTheChangedRowsOfTheKeptFrameGivesTheWholeWindow) {
  const int sizes[][2] = {{640, 480}, {1280, 960}, {933, 700}, {640, 350}};
  std::mt19937 random(5);
  auto below = [&random](uint32_t n) { return static_cast<int>(random() % n); };
  for (const auto& size : sizes) {
    const int tw = size[0], th = size[1];
    // The size before may have ended in text mode, so each size starts again in graphics mode,
    // with a new presenter and a zeroed target.
    SetVideoMode(GraphicsMode);
    ChangedRowsPresenter presenter;
    SharpScaler partialScaler, wholeScaler;
    std::vector<RowBand> bands;
    std::vector<uint32_t> frame(MaxFrameWidth * MaxFrameHeight);
    std::vector<uint32_t> partial(static_cast<size_t>(tw) * th), whole(partial.size());
    for (int step = 0; step < 120; ++step) {
      // One kind of change per step: 1 in 20 each for a palette register, the page and the mode,
      // the other 17 for drawing.
      const int kind = below(20);
      if (kind == 0) {
        Video.PaletteRegisters[static_cast<size_t>(below(16))] = static_cast<uint8_t>(below(64));
      } else if (kind == 1) {
        Video.DisplayedPage = static_cast<uint8_t>(1 - Video.DisplayedPage);
      } else if (kind == 2) {
        // The frame changes its size here while partial still holds the other mode's picture, so
        // the step passes only if the whole window is redone.
        SetVideoMode(static_cast<uint8_t>((Video.Mode == GraphicsMode ? TextMode : GraphicsMode) |
                                          KeepMemoryBit));
      } else if (Video.Mode == GraphicsMode) {  // a block of a piece, a few scanlines high
        // top is at most 350 - 16 - 1 = 333. The loop's bound is drawn anew on each pass and adds
        // at most 15, so the last line written is 348, still on the screen.
        const int top = below(GraphicsHeight - 16);
        for (int line = top; line < top + 1 + below(16); ++line)
          Video.Planes[static_cast<size_t>(below(PlaneCount))]
                      [static_cast<size_t>(Video.DisplayedPage * PageOffset +
                                           line * BytesPerScanline + below(BytesPerScanline))] ^=
              0xFF;
      } else {
        WriteTextCell(below(TextColumns), below(TextRows), static_cast<uint8_t>(below(256)),
                      static_cast<uint8_t>(below(128)));
      }
      // Present has to run before ScaleChanged, which reads the presenter's kept frame and marks.
      const FrameSize shown = presenter.Present(Video, PixelLayout{}, 0);
      partialScaler.ScaleChanged(presenter.Frame(), shown.Width, shown.Height, partial.data(), tw,
                                 tw, th, presenter.Whole() ? nullptr : presenter.Changed().data(),
                                 bands);
      // The reference is drawn from the same Video state into a frame of its own, so a scanline
      // the presenter overlooked shows as a difference.
      const FrameSize all = PresentScreen(Video, frame.data(), PixelLayout{}, 0);
      wholeScaler.Scale(frame.data(), all.Width, all.Height, whole.data(), tw, tw, th);
      ASSERT_EQ(partial, whole) << tw << "x" << th << " step " << step;
    }
  }
}

}  // namespace
