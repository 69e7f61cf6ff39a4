#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "graphics/screen.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

using Image = std::vector<uint8_t>;

uint8_t& ImageByte(Image& image, int plane, int scanline, int byte) {
  return image[(plane * PieceImageHeight + scanline) * PieceImageWidth + byte];
}

// A T piece (three blocks in box row 0, one under the middle) in light cyan (11 = planes 0, 1,
// 3) with a shade in cyan (3 = planes 0, 1): plane 2 stays empty and plane 3 holds only the body.
Image TPiece() {
  Image image(PieceImageBytes, 0);
  const int blocks[4][2] = {{0, 0}, {0, 1}, {0, 2}, {1, 1}};
  for (const auto& block : blocks) {
    for (int j = 0; j < BlockHeight; ++j) {
      for (int half = 0; half < 2; ++half) {
        const int scanline = block[0] * BlockHeight + j;
        const int byte = block[1] * 2 + half;
        const bool shade = j >= 11 || half == 1;
        ImageByte(image, 0, scanline, byte) = 0xFF;
        ImageByte(image, 1, scanline, byte) = j == 0 ? 0x7E : 0xFF;  // bits cleared within a byte
        ImageByte(image, 3, scanline, byte) = shade ? (half == 1 ? 0xF0 : 0x00) : 0xFF;
      }
    }
  }
  return image;
}

struct Place {
  const char* Name;
  int ByteColumn, scanline;
};

void PrintTo(const Place& p, std::ostream* os) {
  *os << p.Name << " {byte column " << p.ByteColumn << ", scanline " << p.scanline << "}";
}

class SpritePlaces : public testing::TestWithParam<Place> {};

// Non-zero image bytes replace the screen byte of their plane (zero bits included); zero image
// bytes leave that plane of those pixels alone; nothing outside the box changes.
TEST_P(SpritePlaces, DrawReplacesExactlyTheNonZeroPlaneBytes) {
  const Place& p = GetParam();
  const Image image = TPiece();
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  DrawSprite(p.ByteColumn, p.scanline, image.data());
  for (int k = 0; k < PlaneCount; ++k) {
    for (int o = 0; o < PlaneSize; ++o) {
      const int y = o / BytesPerScanline - p.scanline;
      const int i = o % BytesPerScanline - p.ByteColumn;
      uint8_t expected = (*before)[k][o];
      if (o < PageOffset && y >= 0 && y < PieceImageHeight && i >= 0 && i < PieceImageWidth) {
        const uint8_t v = image[(k * PieceImageHeight + y) * PieceImageWidth + i];
        if (v != 0) expected = v;
      }
      ASSERT_EQ(Video.Planes[k][o], expected) << "plane " << k << " at " << o;
    }
  }
}

TEST_P(SpritePlaces, EraseClearsExactlyTheNonZeroPlaneBytes) {
  const Place& p = GetParam();
  const Image image = TPiece();
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  EraseSprite(p.ByteColumn, p.scanline, image.data());
  for (int k = 0; k < PlaneCount; ++k) {
    for (int o = 0; o < PlaneSize; ++o) {
      const int y = o / BytesPerScanline - p.scanline;
      const int i = o % BytesPerScanline - p.ByteColumn;
      uint8_t expected = (*before)[k][o];
      if (o < PageOffset && y >= 0 && y < PieceImageHeight && i >= 0 && i < PieceImageWidth &&
          image[(k * PieceImageHeight + y) * PieceImageWidth + i] != 0)
        expected = 0;
      ASSERT_EQ(Video.Planes[k][o], expected) << "plane " << k << " at " << o;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpritePlaces,
                         testing::Values(Place{"Player1Spawn", 14, 39}, Place{"Player2", 58, 117},
                                         Place{"Preview", 30, 65}, Place{"ScreenCorner", 72, 298}),
                         CaseName<Place>);

TEST(DrawSprite, KeepsTheGuideLineWherePlaneOneOfTheImageIsZero) {
  SetVideoMode(GraphicsMode);
  Image image(PieceImageBytes, 0);
  // A block in plane 0 only (blue) at box cell (0, 0); plane 1 of it is zero.
  for (int j = 0; j < BlockHeight; ++j)
    ImageByte(image, 0, j, 0) = ImageByte(image, 0, j, 1) = 0xFF;
  // A guide line through pixels 6 and 7 of the cell (plane 1, bits 0 and 1).
  for (int y = 39; y < 52; y += 2) Video.Planes[1][Offset(8, y)] = 0x03;
  DrawSprite(8, 39, image.data());
  for (int y = 39; y < 52; ++y) {
    const bool line = (y - 39) % 2 == 0;
    EXPECT_EQ(PixelIndex(64 + 6, y), line ? 3 : 1) << y;
    EXPECT_EQ(PixelIndex(64 + 7, y), line ? 3 : 1) << y;
    EXPECT_EQ(PixelIndex(64 + 5, y), 1) << y;
  }
}

TEST(DrawSprite, DrawThenEraseOnBlackLeavesBlack) {
  SetVideoMode(GraphicsMode);
  const Image image = TPiece();
  DrawSprite(20, 91, image.data());
  ASSERT_EQ(PixelIndex(20 * 8 + 3, 91 + 5), 11);  // the piece did show
  EraseSprite(20, 91, image.data());
  for (const auto& plane : Video.Planes)
    for (uint8_t b : plane) ASSERT_EQ(b, 0);
}

TEST(DrawSprite, BothOperationsMarkTheScreenChanged) {
  SetVideoMode(GraphicsMode);
  const Image image = TPiece();
  uint32_t before = Video.Changes;
  DrawSprite(8, 39, image.data());
  EXPECT_NE(Video.Changes, before);
  before = Video.Changes;
  EraseSprite(8, 39, image.data());
  EXPECT_NE(Video.Changes, before);
}

}  // namespace
