/*
 * Checks the operations that clear a preview box, blank a page and choose which page is displayed.
 * The tests fill the screen with a pattern and take a snapshot first, so that a byte cleared by
 * mistake shows up as a difference. The box and page tests then work out for each plane offset
 * whether it should be 0 or unchanged.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "graphics/screen.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

struct PreviewCase {
  const char* Name;
  int Player, byteColumn;
};

void PrintTo(const PreviewCase& c, std::ostream* os) {
  *os << c.Name << " {player " << c.Player << ", box from byte column " << c.byteColumn << "}";
}

class PreviewBoxes : public testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewBoxes, ClearsExactlyTheBoxInAllPlanes) {
  const PreviewCase& c = GetParam();
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  ClearPreview(c.Player);
  for (int k = 0; k < PlaneCount; ++k) {
    for (int o = 0; o < PlaneSize; ++o) {
      const int y = o / BytesPerScanline;
      const int b = o % BytesPerScanline;
      // The box is four block rows of 13 scanlines, 65 to 116, and 8 bytes or 64 pixels wide, on
      // the first page only.
      const bool inBox =
          o < PageOffset && y >= 65 && y <= 116 && b >= c.byteColumn && b < c.byteColumn + 8;
      ASSERT_EQ(Video.Planes[k][o], inBox ? 0 : (*before)[k][o]) << "plane " << k << " at " << o;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviewBoxes,
                         testing::Values(PreviewCase{"Player1", 1, 30},
                                         PreviewCase{"Player2", 2, 42},
                                         PreviewCase{"ZeroMeansPlayer2", 0, 42},
                                         PreviewCase{"ThreeMeansPlayer2", 3, 42}),
                         CaseName<PreviewCase>);

TEST(ClearPage, BlanksOnlyTheChosenPage) {
  for (int page = 0; page < 2; ++page) {
    FillScreenWithPattern();
    const auto before = SnapshotPlanes();
    ClearPage(page * PageOffset);
    // Dividing by PageOffset gives the page an offset belongs to, so a byte outside the chosen
    // page must keep its pattern.
    for (int k = 0; k < PlaneCount; ++k)
      for (int o = 0; o < PlaneSize; ++o)
        ASSERT_EQ(Video.Planes[k][o], o / PageOffset == page ? 0 : (*before)[k][o])
            << "page " << page << " plane " << k << " at " << o;
  }
}

TEST(ShowPage, SelectsTheDisplayedPageWithoutDrawing) {
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  // Taken before the switch, as the test only asks that the counter moves, not by how much.
  const uint32_t changes = Video.Changes;
  ShowPage(1);
  EXPECT_EQ(Video.DisplayedPage, 1);
  EXPECT_NE(Video.Changes, changes);
  ShowPage(0);
  EXPECT_EQ(Video.DisplayedPage, 0);
  EXPECT_TRUE(*before == Video.Planes);
}

}  // namespace
