/*
 * Draws banners, a leader image and counters onto a patterned screen and checks that their bytes
 * arrive unchanged and that the rest of the screen stays as it was. Each test builds pictures with
 * Fixture, fills the screen, copies the planes, draws, and then passes CheckScreen a callback that
 * maps plane, byte column and scanline to the expected byte, or to -1 where the copied byte must
 * still be there.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "graphics/screen.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

// A picture whose bytes tell their plane, scanline and byte apart, tagged so that pictures
// differ from each other.
std::vector<uint8_t> Fixture(int width, int height, int tag) {
  std::vector<uint8_t> picture(static_cast<size_t>(width * height * 4));
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i)
        picture[(k * height + j) * width + i] = static_cast<uint8_t>(tag * 61 + k * 53 + j * 7 + i);
  // Index 1 is plane 0, scanline 0, byte 1. The screen pattern has no zero bytes, so a copy that
  // skipped this one would leave a difference.
  picture[1] = 0;  // opaque copies write zero bytes too
  return picture;
}

uint8_t PictureByte(const std::vector<uint8_t>& picture, int width, int height, int plane,
                    int scanline, int byte) {
  return picture[(plane * height + scanline) * width + byte];
}

// Compares the whole of page 0 and 1 against the snapshot, except where expect() gives a byte.
template <typename Expect>
void CheckScreen(const Planes& before, Expect expect) {
  for (int k = 0; k < PlaneCount; ++k) {
    for (int o = 0; o < PlaneSize; ++o) {
      // An int, so that -1 stays distinct from the byte values 0 to 255; offsets from PageOffset
      // on are not passed to expect and must be unchanged.
      int value = -1;
      if (o < PageOffset) value = expect(k, o % BytesPerScanline, o / BytesPerScanline);
      ASSERT_EQ(Video.Planes[k][o], value < 0 ? before[k][o] : value)
          << "plane " << k << " byte " << o % BytesPerScanline << " line " << o / BytesPerScanline;
    }
  }
}

struct BannerCase {
  const char* Name;
  int ByteColumn, rows;
};

void PrintTo(const BannerCase& c, std::ostream* os) {
  *os << c.Name << " {byte column " << c.ByteColumn << ", " << c.rows << " rows}";
}

class Banners : public testing::TestWithParam<BannerCase> {};

TEST_P(Banners, ShowsTheBottomRowsFromScanline150) {
  const BannerCase& c = GetParam();
  const auto banner = Fixture(BannerWidth, BannerHeight, 1);
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  DrawBanner(banner.data(), c.ByteColumn, c.rows);
  CheckScreen(*before, [&](int k, int b, int y) {
    if (b < c.ByteColumn || b >= c.ByteColumn + BannerWidth || y < 150 || y >= 150 + c.rows)
      return -1;
    // The picture's last scanline lands on 150 + rows - 1: with one row, screen scanline 150 shows
    // picture scanline BannerHeight - 1. int{} matches the type of the -1 return, which the
    // lambda's deduced return type needs.
    return int{PictureByte(banner, BannerWidth, BannerHeight, k, BannerHeight - c.rows + y - 150,
                           b - c.ByteColumn)};
  });
}

INSTANTIATE_TEST_SUITE_P(Cases, Banners,
                         testing::Values(BannerCase{"OneRow", 9, 1}, BannerCase{"Whole", 53, 26},
                                         BannerCase{"HalfWay", 9, 13}),
                         CaseName<BannerCase>);

TEST(DrawLeaderImage, CopiesOpaqueAtScanline255) {
  const auto image = Fixture(LeaderImageWidth, LeaderImageHeight, 2);
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  DrawLeaderImage(image.data(), 28);
  CheckScreen(*before, [&](int k, int b, int y) {
    if (b < 28 || b > 29 || y < 255 || y > 269) return -1;
    return int{PictureByte(image, LeaderImageWidth, LeaderImageHeight, k, y - 255, b - 28)};
  });
}

struct CounterCase {
  int Count;
  std::array<int, 5> Slots;  // stage drawn in slots 0 (bottom) to 4, -1 not drawn
};

void PrintTo(const CounterCase& c, std::ostream* os) {
  *os << "{count " << c.Count << ", stages in the slots from the bottom";
  for (const int stage : c.Slots) *os << " " << stage;
  *os << "}";
}

class Counters : public testing::TestWithParam<CounterCase> {};

TEST_P(Counters, DrawsTheStagesIntoTheirSlots) {
  const CounterCase& c = GetParam();
  std::vector<std::vector<uint8_t>> stageImages;
  for (int s = 0; s < 4; ++s)
    stageImages.push_back(Fixture(CounterImageWidth, CounterImageHeight, s + 3));
  const uint8_t* stages[4] = {stageImages[0].data(), stageImages[1].data(), stageImages[2].data(),
                              stageImages[3].data()};
  for (int player = 1; player <= 2; ++player) {
    FillScreenWithPattern();
    const auto before = SnapshotPlanes();
    DrawCounter(stages, player, c.Count);
    const int column = player == 1 ? 0 : 72;
    CheckScreen(*before, [&](int k, int b, int y) {
      if (b < column || b >= column + 8) return -1;
      for (int slot = 0; slot < 5; ++slot) {
        // Slots go upwards in steps of 44 scanlines, from 251 for slot 0 to 75 for slot 4.
        const int top = 251 - 44 * slot;
        if (y < top || y >= top + CounterImageHeight) continue;
        if (c.Slots[slot] < 0) return -1;
        return int{PictureByte(stageImages[c.Slots[slot]], CounterImageWidth, CounterImageHeight, k,
                               y - top, b - column)};
      }
      return -1;
    });
  }
}

// A slot takes three counts, and stage 0 is drawn in the slot above the filled or part-filled
// ones: count 4 gives stage 3 in slot 0, stage 1 in slot 1 and stage 0 in slot 2. From 13 on the
// fifth slot is in use and none is left above it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Counters,
    testing::Values(CounterCase{0, {0, -1, -1, -1, -1}}, CounterCase{2, {2, 0, -1, -1, -1}},
                    CounterCase{3, {3, 0, -1, -1, -1}}, CounterCase{4, {3, 1, 0, -1, -1}},
                    CounterCase{12, {3, 3, 3, 3, 0}}, CounterCase{13, {3, 3, 3, 3, 1}},
                    CounterCase{14, {3, 3, 3, 3, 2}}, CounterCase{15, {3, 3, 3, 3, 3}}),
    [](const testing::TestParamInfo<CounterCase>& p) {
      return "Count" + std::to_string(p.param.Count);
    });

}  // namespace
