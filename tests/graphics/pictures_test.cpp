/*
 * Checks the stored pictures pixel by pixel (pieces, counter stages, leader marks and the
 * game-over banner) and then that drawing copies them to the right place. ImagePixel turns planar
 * bytes into a colour index, and small wrappers apply it to each table, so the tests can speak of
 * shapes, edges and colours. Box collects the extent of a shape for the size and centring checks.
 * The drawing tests at the end compare screen memory with the same tables, and check that the
 * field's frame lines survive drawing over them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/pieces.h"
#include "graphics/pictures.h"
#include "screen_fixture.h"

namespace {

// Colour index of pixel (x, y) of a planar picture that is widthBytes wide and height high.
int ImagePixel(const uint8_t* image, int widthBytes, int height, int x, int y) {
  // The four planes follow one another, each with height rows of widthBytes, and plane k supplies
  // bit k of the index. Bit 7 is the leftmost pixel: x = 10 is in byte 1 at shift 7 - 2 = 5. A
  // pixel set in planes 0, 1 and 3 has colour 1 + 2 + 8 = 11.
  int index = 0;
  for (int k = 0; k < 4; ++k) {
    const uint8_t v = image[(k * height + y) * widthBytes + x / 8];
    index |= ((v >> (7 - x % 8)) & 1) << k;
  }
  return index;
}

int PiecePixel(int kind, int rotation, int x, int y) {
  return ImagePixel(PieceImage(kind, rotation), PieceImageWidth, PieceImageHeight, x, y);
}

// Tells from the cell table, not from the picture, whether a pixel belongs to the piece. Positions
// outside the 64 x 52 picture count as empty, so callers can ask for neighbours past the edge and
// a block at the rim has open sides.
bool Filled(int kind, int rotation, int x, int y) {
  if (x < 0 || y < 0 || x >= 64 || y >= 52) return false;
  return PieceCell(kind, rotation, y / BlockHeight, x / 16) != 0;
}

// The main colour of a piece and the darker or contrasting one used at its edges; the table below
// is indexed by kind.
struct Colours {
  int Body, shade;
};
// The piece colours that the players know the pieces by.
constexpr Colours PieceColours[PieceKinds] = {{11, 3}, {13, 5}, {14, 6}, {9, 1},
                                              {3, 9},  {10, 2}, {7, 8}};

TEST(SpriteBank, ImagesFollowEachOtherByKindThenRotation) {
  // One picture takes 4 planes x 52 scanlines x 8 bytes = 1664 bytes, and four rotations make 6656
  // for a kind.
  for (int k = 0; k < PieceKinds; ++k)
    for (int r = 0; r < Rotations; ++r)
      EXPECT_EQ(PieceImage(k, r), SpriteBank.data() + k * 6656 + r * 1664);
}

TEST(SpriteBank, NonZeroBlocksAreExactlyTheFilledCells) {
  for (int k = 0; k < PieceKinds; ++k) {
    for (int r = 0; r < Rotations; ++r) {
      const uint8_t* image = PieceImage(k, r);
      for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
          // A block is 2 bytes wide and 13 scanlines high in each plane. One nonzero byte among
          // these 104 marks the cell as filled, and an empty cell must be zero in all of them.
          bool anyByte = false;
          for (int plane = 0; plane < 4; ++plane)
            for (int j = 0; j < BlockHeight; ++j)
              for (int half = 0; half < 2; ++half)
                anyByte |=
                    image[(plane * PieceImageHeight + row * BlockHeight + j) * PieceImageWidth +
                          col * 2 + half] != 0;
          EXPECT_EQ(anyByte, PieceCell(k, r, row, col) != 0)
              << "kind " << k << " rotation " << r << " row " << row << " column " << col;
        }
      }
    }
  }
}

// The shape's look: cut outer corners, shade at the right and bottom edges with a band of
// checkerboard inside, body elsewhere, and no gap between the blocks of one piece.
TEST(SpriteBank, EveryPieceIsOneShadedShapeInItsTwoColours) {
  for (int k = 0; k < PieceKinds; ++k) {
    const auto [body, shade] = PieceColours[k];
    for (int r = 0; r < Rotations; ++r) {
      for (int y = 0; y < PieceImageHeight; ++y) {
        for (int x = 0; x < 64; ++x) {
          const int c = PiecePixel(k, r, x, y);
          SCOPED_TRACE(testing::Message()
                       << "kind " << k << " rotation " << r << " pixel " << x << ", " << y);
          if (!Filled(k, r, x, y)) {
            ASSERT_EQ(c, 0);
            continue;
          }
          // A neighbour within the same piece counts as filled even across a block boundary, so
          // joints between blocks are not treated as edges.
          const bool openX = !Filled(k, r, x - 1, y) || !Filled(k, r, x + 1, y);
          const bool openY = !Filled(k, r, x, y - 1) || !Filled(k, r, x, y + 1);
          // True when a horizontal and a vertical neighbour are both empty, which picks the single
          // pixel at the tip of each outward corner.
          bool corner = false;
          for (int dx : {-1, 1})
            for (int dy : {-1, 1}) corner |= !Filled(k, r, x + dx, y) && !Filled(k, r, x, y + dy);
          if (openX && openY && corner) {
            ASSERT_EQ(c, 0) << "outer corner";
            continue;
          }
          // Counts the filled pixels to the right, stopping at 4 because the rules below make no
          // difference beyond that.
          int right = 0;
          while (right < 4 && Filled(k, r, x + right + 1, y)) ++right;
          int down = 0;
          while (down < 4 && Filled(k, r, x, y + down + 1)) ++down;
          // The nearer of the right and bottom edges decides. Distances 0 and 1 are plain shade, 2
          // and 3 the checkerboard, and 4 is body. In a filled rightmost cell, x = 61 has two
          // pixels to its right and so lies in the checkerboard, if the bottom edge is no nearer.
          // Left and top edges get no shade.
          const int edge = std::min(right, down);
          if (edge < 2) {
            ASSERT_EQ(c, shade) << "edge";
          } else if (edge < 4) {
            ASSERT_EQ(c, (x + y) % 2 ? shade : body) << "dither band";
          } else if (k != 1) {
            // Kind 1 is left out of the strict check because the mark at its centre mixes both
            // colours there.
            ASSERT_EQ(c, body);
          } else {
            ASSERT_TRUE(c == body || c == shade);
          }
        }
      }
    }
  }
}

TEST(SpriteBank, TheSquareHasADitheredMarkAtItsCentre) {
  for (int r = 0; r < Rotations; ++r) {
    // Pixels around the middle of the 32 x 26 square alternate between the two colours.
    for (int y = 11; y <= 14; ++y)
      for (int x = 14; x <= 17; ++x)
        EXPECT_NE(PiecePixel(1, r, x, y), PiecePixel(1, r, x + 1, y)) << x << ", " << y;
    EXPECT_EQ(PiecePixel(1, r, 6, 6), 13) << "the body away from the mark";
  }
}

// --- Counter stages -------------------------------------------------------------------------

int CounterPixel(int image, int x, int y) {
  return ImagePixel(CounterImages[image].data(), CounterImageWidth, CounterImageHeight, x, y);
}

// Images 0 to 3 are player 1's, with the frame line in the last pixel column, and 4 to 7 are
// player 2's, with it in the first.
int LineColumn(int image) {
  return image < 4 ? 63 : 0;
}

TEST(CounterImages, EveryStageKeepsTheFrameLineAndTheGreyAround) {
  for (int i = 0; i < 8; ++i) {
    for (int y = 0; y < CounterImageHeight; ++y) {
      EXPECT_EQ(CounterPixel(i, LineColumn(i), y), 11) << "image " << i << " line " << y;
      for (int x = 0; x < 64; ++x) {
        if (x == LineColumn(i)) continue;
        const int c = CounterPixel(i, x, y);
        // The image number modulo 4 is the stage, and stage 0 is an empty slot: plain grey apart
        // from the line. The other stages may add only black and white.
        if (i % 4 == 0) {
          ASSERT_EQ(c, 8) << "empty slot " << i << " at " << x << ", " << y;
        } else {
          ASSERT_TRUE(c == 8 || c == 0 || c == 15) << "image " << i << " at " << x << ", " << y;
        }
      }
    }
  }
}

// Smallest rectangle around the points added, with both ends included, so a width is x1 - X0 + 1.
// The starting values are reversed so that the first point sets all four sides; with no points, x1
// stays below X0.
struct Box {
  int X0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
  void Add(int x, int y) {
    X0 = std::min(X0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
};

Box SymbolBox(int image) {
  Box box;
  // Whatever is not background grey counts as symbol, so the frame line has to be skipped or it
  // would stretch the box to the picture's edge.
  for (int y = 0; y < CounterImageHeight; ++y)
    for (int x = 0; x < 64; ++x)
      if (x != LineColumn(image) && CounterPixel(image, x, y) != 8) box.Add(x, y);
  return box;
}

TEST(CounterImages, TheWholeSymbolIsACircle61By43WithPlayer2sOnePixelFurtherRight) {
  const Box one = SymbolBox(3);
  EXPECT_EQ(one.x1 - one.X0 + 1, 61);
  EXPECT_EQ(one.y0, 0);
  EXPECT_EQ(one.y1, 42);
  EXPECT_LT(one.x1, 63) << "clear of the frame line";
  for (int s = 1; s < 4; ++s) {
    for (int y = 0; y < CounterImageHeight; ++y)
      for (int x = 0; x < 62; ++x)
        ASSERT_EQ(CounterPixel(4 + s, x + 1, y) == 8, CounterPixel(s, x, y) == 8)
            << "stage " << s << " at " << x << ", " << y;
  }
}

// Stage 1 is the dark half alone, stage 2 adds the light half, stage 3 only adds the dots.
TEST(CounterImages, StagesBuildTheSymbolUp) {
  for (int p = 0; p < 2; ++p) {
    const int first = 4 * p;
    int darkAlone = 0, light = 0, dots = 0;
    for (int y = 0; y < CounterImageHeight; ++y) {
      for (int x = 0; x < 64; ++x) {
        if (x == LineColumn(first)) continue;
        const int s1 = CounterPixel(first + 1, x, y);
        const int s2 = CounterPixel(first + 2, x, y);
        const int s3 = CounterPixel(first + 3, x, y);
        // Pixels already drawn in stage 1 must not change in stage 2, so each stage can be drawn
        // straight over the one before.
        if (s1 != 8) {
          ASSERT_EQ(s2, s1) << "the dark half stays as it was at " << x << ", " << y;
          darkAlone += s1 == 0;
        }
        if (s2 == 15 && s1 == 8) ++light;
        ASSERT_EQ(s3 == 8, s2 == 8) << "the dots lie inside the circle";
        if (s3 != s2) {
          // Inside the circle a pixel is 0 or 15, and 15 - s2 swaps the two.
          ASSERT_EQ(s3, 15 - s2) << "a dot turns a pixel to the other half's colour";
          ++dots;
        }
      }
    }
    // Lower bounds, so that two empty or nearly empty halves can't pass the comparisons above.
    EXPECT_GT(darkAlone, 400) << "player " << p + 1;
    EXPECT_GT(light, 400);
    EXPECT_GT(dots, 10);
  }
}

// --- Leader marks ---------------------------------------------------------------------------

int LeaderPixel(int image, int x, int y) {
  return ImagePixel(LeaderImages[image].data(), LeaderImageWidth, LeaderImageHeight, x, y);
}

TEST(LeaderImages, PlayerTwosSideIsPlayerOnesInAMirror) {
  // Each group of eight holds four images for player 1 and then four for player 2: marks in 0 to
  // 7, blanks in 8 to 15. Image i + 4 is therefore the mirror of image i.
  for (int i : {0, 1, 2, 3, 8, 9, 10, 11})
    for (int y = 0; y < LeaderImageHeight; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(LeaderPixel(i + 4, 15 - x, y), LeaderPixel(i, x, y))
            << i << ": " << x << ", " << y;
}

TEST(LeaderImages, MarksGrowFromADiamondToChevronsOfSevenElevenAndFifteenScanlines) {
  const int heights[4] = {3, 7, 11, 15};
  for (int i = 0; i < 4; ++i) {
    Box green;
    int lit = 0;
    for (int y = 0; y < LeaderImageHeight; ++y) {
      for (int x = 0; x < 16; ++x) {
        const int c = LeaderPixel(i, x, y);
        // The largest mark's picture reaches the field's wall, so its first column repeats the
        // frame line; counted as part of the mark, it would spoil the box.
        if (i == 3 && x == 0) {
          EXPECT_EQ(c, 11) << "the frame line of player 1's field";
          continue;
        }
        ASSERT_TRUE(c == 8 || c == 10) << i << ": " << x << ", " << y;
        if (c == 10) {
          green.Add(x, y);
          ++lit;
        }
      }
    }
    EXPECT_EQ(green.y1 - green.y0 + 1, heights[i]) << "image " << i;
    if (i == 0) {
      EXPECT_EQ(lit, 4);
      EXPECT_EQ(green.x1 - green.X0 + 1, 3);
    } else {
      // Pointing left: the leftmost lit pixel is on the middle row, the rightmost at the ends.
      EXPECT_EQ(LeaderPixel(i, green.X0, 7), 10) << "image " << i;
      EXPECT_EQ(LeaderPixel(i, green.x1, green.y0), 10) << "image " << i;
    }
  }
}

TEST(LeaderImages, BlanksAreGreyWithTheFrameLineWhereTheLargestMarkHasIt) {
  for (int i = 8; i < 16; ++i) {
    for (int y = 0; y < LeaderImageHeight; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Images 11 and 15 erase the largest marks, 3 and 7, and must put the frame line back
        // where those had it.
        const bool line = (i == 11 && x == 0) || (i == 15 && x == 15);
        ASSERT_EQ(LeaderPixel(i, x, y), line ? 11 : 8) << i << ": " << x << ", " << y;
      }
    }
  }
}

TEST(LeaderColumns, MarksRunOutwardFromTheMiddleToTheFrameLines) {
  for (int p = 0; p < 4; ++p) {
    // A picture is 2 bytes wide on an 80-byte scanline, so the mirror of column c is 80 - 2 - c =
    // 78 - c. Column 28 pairs with 50.
    EXPECT_EQ(LeaderColumns[p] + LeaderColumns[4 + p], 78) << "mirrored about the middle";
    if (p > 0) {
      EXPECT_EQ(LeaderColumns[p], LeaderColumns[p - 1] - 2) << "one image further out";
    }
  }
  EXPECT_EQ(LeaderColumns[3] * 8, 224) << "pixel 0 of image 3 is player 1's right wall";
  EXPECT_EQ(LeaderColumns[7] * 8 + 15, 415) << "pixel 15 of image 7 is player 2's left wall";
}

// --- Game-over banner -----------------------------------------------------------------------

int BannerPixel(int x, int y) {
  return ImagePixel(GameOverBanner.data(), BannerWidth, BannerHeight, x, y);
}

TEST(GameOverBanner, BlackPanelWithBorderCornerOrnamentsAndGreenLettering) {
  int green = 0;
  Box letters;
  for (int y = 0; y < BannerHeight; ++y) {
    for (int x = 0; x < 144; ++x) {
      const int c = BannerPixel(x, y);
      if (x == 0 || y == 0 || x == 143 || y == 25) {
        ASSERT_EQ(c, 10) << "border at " << x << ", " << y;
        continue;
      }
      ASSERT_TRUE(c == 0 || c == 2 || c == 10) << x << ", " << y;
      // The four corner zones hold the ornaments, and the lettering must stay out of them. This
      // separates the two greens: 10 for border and ornaments, 2 for letters.
      const bool inCorner = (x < 10 || x > 133) && (y < 10 || y > 15);
      if (c == 10) {
        EXPECT_TRUE(inCorner) << "light green only at the border and the ornaments";
      }
      if (c == 2) {
        EXPECT_FALSE(inCorner);
        letters.Add(x, y);
        ++green;
      }
    }
  }
  // Each ornament is a 7 x 7 square with its diagonals.
  for (int ox : {2, 135}) {
    for (int oy : {2, 17}) {
      for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(BannerPixel(ox + i, oy), 10);
        EXPECT_EQ(BannerPixel(ox + i, oy + 6), 10);
        EXPECT_EQ(BannerPixel(ox, oy + i), 10);
        EXPECT_EQ(BannerPixel(ox + 6, oy + i), 10);
        EXPECT_EQ(BannerPixel(ox + i, oy + i), 10);
        EXPECT_EQ(BannerPixel(ox + 6 - i, oy + i), 10);
      }
      // Lies between the top side and the crossing of the diagonals, so it shows that the ornament
      // is an outline and not a solid square.
      EXPECT_EQ(BannerPixel(ox + 3, oy + 1), 0);
    }
  }
  EXPECT_GT(green, 200);
  // The panel is 144 x 26 pixels, so its centre is at (143 / 2, 25 / 2) = (71.5, 12.5).
  EXPECT_NEAR((letters.X0 + letters.x1) / 2.0, 71.5, 1.0) << "lettering in the middle";
  EXPECT_NEAR((letters.y0 + letters.y1) / 2.0, 12.5, 1.0);
}

// --- Drawing them ---------------------------------------------------------------------------

int ScreenBytesDiffer(int byteColumn, int scanline, const uint8_t* picture, int width, int height,
                      int firstRow, int rows) {
  int differ = 0;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < width; ++i)
        differ += Video.Planes[k][Offset(byteColumn + i, scanline + j)] !=
                  picture[(k * height + firstRow + j) * width + i];
  return differ;
}

TEST(DrawingTheStoredPictures, BannerCounterAndLeaderMarkComeFromTheirTables) {
  FillScreenWithPattern();
  DrawBanner(53, 10);
  // With 10 as the second argument, the picture's bottom ten rows, 16 to 25, stand on scanlines
  // 150 to 159.
  EXPECT_EQ(ScreenBytesDiffer(53, 150, GameOverBanner.data(), BannerWidth, BannerHeight, 16, 10),
            0);
  DrawCounter(2, 4);
  const int slotTops[3] = {251, 207, 163};
  // Slots fill from the bottom, three steps to each. A count of 4 completes the lowest slot and
  // starts the next, which gives stages 3, 1 and 0, and player 2's images begin at 4.
  const int stages[3] = {7, 5, 4};  // complete, first stage, empty: player 2's images
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_EQ(ScreenBytesDiffer(72, slotTops[slot], CounterImages[stages[slot]].data(),
                                CounterImageWidth, CounterImageHeight, 0, CounterImageHeight),
              0)
        << "slot " << slot;
  DrawCounter(1, 2);
  EXPECT_EQ(ScreenBytesDiffer(0, 251, CounterImages[2].data(), CounterImageWidth,
                              CounterImageHeight, 0, CounterImageHeight),
            0);
  DrawLeaderImage(13, LeaderColumns[5]);
  EXPECT_EQ(ScreenBytesDiffer(LeaderColumns[5], 255, LeaderImages[13].data(), LeaderImageWidth,
                              LeaderImageHeight, 0, LeaderImageHeight),
            0);
}

TEST(DrawingTheStoredPictures, CountersAndLeaderMarksLeaveTheFrameLinesUnbroken) {
  SetVideoMode(GraphicsMode);
  // Needed before the loop: counters and leader marks cover only part of scanlines 38 to 299, so
  // the rest of the lines must come from the background.
  UnpackBackground();
  // Three slots of three stages are full at 9, so the counts above that check that a larger number
  // doesn't damage the lines either.
  for (int count = 0; count <= 15; ++count) {
    DrawCounter(1, count);
    DrawCounter(2, count);
    for (int image = 0; image < 16; ++image) {
      // Blanks 8 to 15 go to the same columns as marks 0 to 7, hence the remainder.
      DrawLeaderImage(image, LeaderColumns[image % 8]);
      for (int x : {63, 224, 415, 576})
        for (int y = 38; y <= 299; ++y)
          ASSERT_EQ(PixelIndex(x, y), 11)
              << "count " << count << " image " << image << " at " << x << ", " << y;
    }
  }
}

}  // namespace
