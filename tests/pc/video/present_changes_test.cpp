/*
 * Checks a presenter that keeps its last frame and redraws only the rows that changed. Fixed cases
 * alter the global Video state, present again and compare the marked rows with a hand-made list;
 * the mark vector holds one entry per frame row. A random sequence then compares the kept frame
 * with a full PresentScreen after every step. Each present is measured against the one before it,
 * so the order of presents matters: an extra or a dropped one shifts what the next reports.
 */
#include "pc/video/present_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "pc/video/present.h"
#include "pc/video/video.h"

namespace {

// Row numbers come out in ascending order, which the list comparisons and the binary search in the
// random test both need.
std::vector<int> Marked(const std::vector<uint8_t>& changed) {
  std::vector<int> rows;
  for (size_t i = 0; i < changed.size(); ++i)
    if (changed[i] != 0) rows.push_back(static_cast<int>(i));
  return rows;
}

// The rows of two frames of the same size that differ.
std::vector<int> DifferingRows(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                               FrameSize size) {
  // Both frames must hold at least Width * Height pixels with rows packed Width apart. The break
  // lists a row once however many of its pixels differ.
  std::vector<int> rows;
  for (int y = 0; y < size.Height; ++y)
    for (int x = 0; x < size.Width; ++x)
      if (a[static_cast<size_t>(y * size.Width + x)] !=
          b[static_cast<size_t>(y * size.Width + x)]) {
        rows.push_back(y);
        break;
      }
  return rows;
}

std::vector<int> Lines(int first, int count) {
  std::vector<int> rows;
  for (int y = first; y < first + count; ++y) rows.push_back(y);
  return rows;
}

// Starts each test in graphics mode with one frame already kept, so the first PresentAndMark in a
// test reports only what that test changed.
class ChangedRowsPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetVideoMode(GraphicsMode);
    presenter.Present(Video, PixelLayout{}, 0);
    ASSERT_TRUE(presenter.Whole());  // nothing kept yet
  }
  // Clears nothing in Video; calling it twice with no change and the same time must give an empty
  // list the second time.
  std::vector<int> PresentAndMark(uint32_t timeMs = 0) {
    presenter.Present(Video, PixelLayout{}, timeMs);
    return Marked(presenter.Changed());
  }
  ChangedRowsPresenter presenter;
};

TEST_F(ChangedRowsPresenterTest, MarksTheScanlinesWrittenInAnyPlane) {
  EXPECT_TRUE(PresentAndMark().empty());
  EXPECT_TRUE(presenter.Spans().empty());
  // Byte 3 of scanline 5 in plane 0; a single flipped bit is enough to mark the whole row.
  Video.Planes[0][5 * BytesPerScanline + 3] ^= 1;
  Video.Planes[1][6 * BytesPerScanline] ^= 1;
  Video.Planes[3][349 * BytesPerScanline + 79] ^= 0x80;  // last byte of the last scanline
  EXPECT_EQ(PresentAndMark(), (std::vector<int>{5, 6, 349}));
  // Rows 5 and 6 touch and so form one span of two, while 349 stands alone: three marked rows, two
  // spans.
  ASSERT_EQ(presenter.Spans().size(), 2u);
  EXPECT_EQ(presenter.Spans()[0].First, 5);
  EXPECT_EQ(presenter.Spans()[0].Count, 2);
  EXPECT_EQ(presenter.Spans()[1].First, 349);
  EXPECT_EQ(presenter.Spans()[1].Count, 1);
  EXPECT_TRUE(PresentAndMark().empty());
}

TEST_F(ChangedRowsPresenterTest, IgnoresMemoryOutsideTheDisplayedPage) {
  Video.Planes[1][PageOffset + 10] ^= 0xFF;                    // page 1, not shown
  // With scanlines numbered from 0, this is the first byte after the last shown one, so it guards
  // the upper bound of the comparison.
  Video.Planes[2][BytesPerScanline * GraphicsHeight] ^= 0xFF;  // past the shown lines
  EXPECT_TRUE(PresentAndMark().empty());
}

TEST_F(ChangedRowsPresenterTest, AnotherPageModeColoursOrLayoutRedrawsEverything) {
  struct Case {
    const char* What;
    // The presenter is passed in for the one case that acts on it instead of on Video. The lambdas
    // capture nothing, which lets them convert to this plain function pointer.
    void (*Change)(ChangedRowsPresenter&);
  };
  const Case cases[] = {
      {"page", [](ChangedRowsPresenter&) { Video.DisplayedPage = 1; }},
      {"palette register", [](ChangedRowsPresenter&) { Video.PaletteRegisters[3] ^= 1; }},
      {"border", [](ChangedRowsPresenter&) { Video.PaletteRegisters[16] ^= 1; }},
      {"colour register", [](ChangedRowsPresenter&) { Video.ColourRegisters[7][0] ^= 1; }},
      {"adapter", [](ChangedRowsPresenter&) { Video.VgaPresent = !Video.VgaPresent; }},
      {"text mode", [](ChangedRowsPresenter&) { SetVideoMode(TextMode); }},
      {"asked for", [](ChangedRowsPresenter& p) { p.Forget(); }},
  };
  for (const Case& c : cases) {
    SetVideoMode(GraphicsMode);
    // Forgetting and presenting here takes in whatever the previous case left in the registers, so
    // the present after Change sees that one change alone.
    presenter.Forget();
    presenter.Present(Video, PixelLayout{}, 0);
    c.Change(presenter);
    presenter.Present(Video, PixelLayout{}, 0);
    EXPECT_TRUE(presenter.Whole()) << c.What;
    // The height is read after the change, because the text mode case leaves a taller frame, 400
    // rows instead of 350.
    EXPECT_EQ(Marked(presenter.Changed()), Lines(0, FrameSizeOf(Video).Height)) << c.What;
  }
  SetVideoMode(GraphicsMode);
  presenter.Present(Video, PixelLayout{}, 0);
  // The layout is an argument of Present and not part of Video, so it cannot be a row of the table
  // above.
  presenter.Present(Video, PixelLayout{16, 8, 0, 24}, 0);
  EXPECT_TRUE(presenter.Whole()) << "layout";
}

// Turns text rows into frame rows: with cells 16 lines high, {2} gives 32 to 47. Rows must be
// given in ascending order to match what Marked returns.
std::vector<int> CellRows(std::initializer_list<int> rows) {
  std::vector<int> lines;
  for (const int row : rows)
    for (const int y : Lines(row * TextCellHeight, TextCellHeight)) lines.push_back(y);
  return lines;
}

// The cursor is on for 16 of the display's 70 frames a second and off for 16, blinking characters
// shown for 32 and hidden for 32: at 0 ms both show, at 300 ms the cursor is off, at 500 ms the
// characters are hidden, at 1000 ms both show again.
TEST_F(ChangedRowsPresenterTest, TextMarksTheCellRowsWrittenTheCursorsAndTheBlinkingOnes) {
  SetVideoMode(TextMode);
  SetCursorShape(CursorHiddenStart, 0);
  // Takes in the full redraw that the change of mode causes; its result is not wanted.
  PresentAndMark();
  WriteTextCell(3, 2, 'A', 0x07);
  EXPECT_EQ(PresentAndMark(), CellRows({2}));
  WriteTextCell(9, 20, 'B', 0x87);  // blinking
  EXPECT_EQ(PresentAndMark(), CellRows({20}));
  // 500 ms is frame 35 at 70 Hz. Characters are in their hidden half from frame 32, and the cursor
  // is still hidden by its shape, so only row 20 differs.
  EXPECT_EQ(PresentAndMark(500), CellRows({20})) << "the blinking row alone";
  SetCursorShape(13, 14);
  SetTextCursor(0, 7);
  EXPECT_EQ(PresentAndMark(500), CellRows({7})) << "the cursor shows";
  // 300 ms is frame 21, past the cursor's first 16 and short of the characters' 32. Both rows
  // flip, and the time going backwards does not matter.
  EXPECT_EQ(PresentAndMark(300), CellRows({7, 20})) << "cursor off, characters back";
  SetTextCursor(5, 10);
  // The cursor was off in the frame before, so the row it left, 7, has nothing to erase. In the
  // next move it is on both times, and the old and the new row are both marked.
  EXPECT_EQ(PresentAndMark(1000), CellRows({10})) << "the cursor shows where it went";
  SetTextCursor(5, 12);
  EXPECT_EQ(PresentAndMark(1000), CellRows({10, 12})) << "the cursor moved";
  SetCursorShape(2, 3);
  EXPECT_EQ(PresentAndMark(1000), CellRows({12})) << "another shape";
  SetBlinkMode(false);
  PresentAndMark(1000);
  EXPECT_TRUE(presenter.Whole()) << "blink mode";
}

// One random change of the kind a game makes, or the clock moving on; returns the frame rows that
// a change of video memory alone (no register, mode, page or time) must mark, or nothing.
struct Step {
  bool MemoryOnly = false;
  // May name a row twice, and is empty when the bytes written are not on show or keep their value.
  std::vector<int> Rows;
};

// Sixty steps in a hundred write memory; the rest go to time, registers, page, mode, cursor,
// blinking, adapter and layout. timeMs and layout are changed in place because they are arguments
// of the present and not part of Video.
Step RandomStep(std::mt19937& random, uint32_t& timeMs, PixelLayout& layout) {
  auto below = [&random](uint32_t n) { return static_cast<int>(random() % n); };
  Step step;
  const int kind = below(100);
  if (kind < 40) {  // a few bytes of a piece, mostly on the page shown
    step.MemoryOnly = true;
    const int page = below(4) == 0 ? 1 - Video.DisplayedPage : Video.DisplayedPage;
    const int line = below(GraphicsHeight);
    for (int i = 0, n = 1 + below(6); i < n; ++i) {
      // A piece that starts near the bottom is held at the last scanline, so 348 with four bytes
      // gives 348, 349, 349, 349.
      const int l = std::min(line + i, GraphicsHeight - 1);
      uint8_t& byte = Video.Planes[static_cast<size_t>(below(PlaneCount))][static_cast<size_t>(
          page * PageOffset + l * BytesPerScanline + below(BytesPerScanline))];
      const uint8_t was = byte;
      byte = static_cast<uint8_t>(below(256));
      if (byte != was && page == Video.DisplayedPage && Video.Mode == GraphicsMode)
        step.Rows.push_back(l);
    }
  } else if (kind < 60) {  // text cells, blinking or not
    step.MemoryOnly = true;
    const int row = below(TextRows);
    for (int i = 0, n = 1 + below(4); i < n; ++i) {
      const int column = below(TextColumns);
      const uint8_t character = static_cast<uint8_t>(below(256));
      const uint8_t attribute = static_cast<uint8_t>(below(256));
      // Writing the same cell again changes no pixel, so it must not add its row to the expected
      // ones.
      if (TextChar(column, row) == character && TextAttr(column, row) == attribute) continue;
      WriteTextCell(column, row, character, attribute);
      // Assigned and not appended: all the cells of one step lie in the same text row.
      if (Video.Mode != GraphicsMode) step.Rows = Lines(row * TextCellHeight, TextCellHeight);
    }
  } else if (kind < 72) {
    timeMs += static_cast<uint32_t>(below(700));
  } else if (kind < 77) {
    // Index 16 is the border register, hence 17 and not 16.
    Video.PaletteRegisters[static_cast<size_t>(below(17))] = static_cast<uint8_t>(below(64));
  } else if (kind < 82) {
    Video.ColourRegisters[static_cast<size_t>(below(64))][static_cast<size_t>(below(3))] =
        static_cast<uint8_t>(below(64));
  } else if (kind < 86) {
    Video.DisplayedPage = static_cast<uint8_t>(1 - Video.DisplayedPage);
  } else if (kind < 89) {
    // Two times in three the mode is set with KeepMemoryBit.
    SetVideoMode(static_cast<uint8_t>((below(2) == 0 ? GraphicsMode : TextMode) |
                                      (below(3) != 0 ? KeepMemoryBit : 0)));
  } else if (kind < 94) {
    SetTextCursor(below(TextColumns + 2), below(TextRows + 2));  // now and then off the screen
  } else if (kind < 97) {
    SetCursorShape(static_cast<uint8_t>(below(40)), static_cast<uint8_t>(below(20)));
  } else if (kind < 98) {
    SetBlinkMode(below(2) == 0);
  } else if (kind < 99) {
    Video.VgaPresent = !Video.VgaPresent;
  } else {
    layout = below(2) == 0 ? PixelLayout{} : PixelLayout{16, 8, 0, 24};
  }
  return step;
}

// After every step of a seeded sequence the kept frame is the whole present's, every row that
// differs from the frame before is among the rows drawn, and a change of memory alone draws no
// more than the scanlines or cell rows it wrote.
TEST(ChangedRowsPresenter, GivesTheWholePresentAfterEveryStep) {
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    // Odd seeds begin in text mode and even ones in graphics mode.
    SetVideoMode(seed % 2 == 0 ? GraphicsMode : TextMode);
    for (auto& plane : Video.Planes)
      for (auto& byte : plane) byte = static_cast<uint8_t>(random());
    ChangedRowsPresenter presenter;
    PixelLayout layout;
    uint32_t timeMs = 0;
    std::vector<uint32_t> whole(MaxFrameWidth * MaxFrameHeight);
    std::vector<uint32_t> before(whole.size());
    FrameSize beforeSize = presenter.Present(Video, layout, timeMs);
    // Copies the largest frame size whatever the mode, so Frame() must point to at least that many
    // pixels.
    std::copy_n(presenter.Frame(), whole.size(), before.begin());
    for (int i = 0; i < 600; ++i) {
      const uint32_t timeBefore = timeMs;
      const PixelLayout layoutBefore = layout;
      const Step step = RandomStep(random, timeMs, layout);
      const FrameSize size = presenter.Present(Video, layout, timeMs);
      const FrameSize wholeSize = PresentScreen(Video, whole.data(), layout, timeMs);
      ASSERT_EQ(size.Width, wholeSize.Width);
      ASSERT_EQ(size.Height, wholeSize.Height);
      const std::vector<uint32_t> kept(presenter.Frame(),
                                       presenter.Frame() + size.Width * size.Height);
      ASSERT_TRUE(std::equal(kept.begin(), kept.end(), whole.begin()))
          << "seed " << seed << " step " << i;
      const std::vector<int> drawn = Marked(presenter.Changed());
      ASSERT_EQ(static_cast<int>(presenter.Changed().size()), size.Height);
      // Rows are compared by index with one common width, so frames of different sizes cannot be
      // set against each other.
      if (size.Width == beforeSize.Width && size.Height == beforeSize.Height) {
        for (const int row : DifferingRows(before, whole, size))
          ASSERT_TRUE(std::binary_search(drawn.begin(), drawn.end(), row))
              << "seed " << seed << " step " << i << " row " << row << " changed, not drawn";
      }
      // Only here must the drawn rows match exactly. Other steps may redraw rows that end up
      // looking the same, so for them the check above asks only that no changed row is missed.
      if (step.MemoryOnly && timeMs == timeBefore && layout.RedShift == layoutBefore.RedShift) {
        std::vector<int> expected = step.Rows;
        std::sort(expected.begin(), expected.end());
        // Drops the repeats that come from holding a piece at the last scanline.
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        ASSERT_EQ(drawn, expected) << "seed " << seed << " step " << i;
      }
      // The whole present becomes the reference for the next step; it was just shown to equal the
      // kept frame.
      std::copy(whole.begin(), whole.end(), before.begin());
      beforeSize = size;
    }
  }
}

}  // namespace
