/*
 * Checks the packed background picture, the code that unpacks it and the screen that results. Pack
 * and WalkStream are the tests' own packer and reader of the stream format: with them the stored
 * picture is checked without drawing, and made-up pictures are sent through UnpackPicture and read
 * back from the video planes. Hand-made streams cover single rules of the format. The GameScreen
 * tests unpack the real picture and look at its pixels, both where it has frames, lettering and
 * drawings and where it must be plain because the game draws there later.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <random>
#include <set>
#include <vector>

#include "graphics/pictures.h"
#include "screen_fixture.h"
#include "support/case_names.h"

namespace {

constexpr int ShownBytes = 28000;  // 350 scanlines of 80 bytes

using Stream = std::vector<uint8_t>;
using PagePlanes = std::array<std::vector<uint8_t>, 4>;

// A packer that keeps the stream's rules: the escape byte only ever travels as a run, runs stay
// inside their plane and hold at most 255 bytes, and the last plane has no end marker.
Stream Pack(const PagePlanes& planes) {
  Stream out;
  for (int k = 0; k < 4; ++k) {
    // An escape with count 0 ends a plane. It is written before planes 1 to 3 and has a third byte
    // like a run, so a reader can step over either by three bytes.
    if (k > 0) out.insert(out.end(), {PackEscape, 0, 0});
    const auto& plane = planes[k];
    size_t i = 0;
    while (i < plane.size()) {
      size_t j = i;
      while (j < plane.size() && plane[j] == plane[i] && j - i < 255) ++j;
      // The loop above stops at 255, so the count fits its byte. A stretch of 600 equal bytes
      // becomes runs of 255, 255 and 90.
      const auto n = static_cast<uint8_t>(j - i);
      // A run costs three bytes, so it pays from four equal bytes on. The escape byte has no other
      // way to travel: even a single one becomes a run of 1.
      if (n >= 4 || plane[i] == PackEscape)
        out.insert(out.end(), {PackEscape, n, plane[i]});
      else
        out.insert(out.end(), n, plane[i]);
      i = j;
    }
  }
  return out;
}

// What a stream would do if unpacked: bytes written per plane, runs that leave their plane, end
// markers met, and whether the stream stops inside a run or marker.
struct Walk {
  std::array<int, 4> Written{};
  int RunsPastPlaneEnd = 0;
  int EndMarkers = 0;
  bool Truncated = false;
};

// Follows a stream without drawing, counting what it would write and every broken rule.
Walk WalkStream(const uint8_t* stream, int size) {
  Walk w;
  int plane = 0;
  for (int i = 0; i < size;) {
    if (stream[i] != PackEscape) {
      ++w.Written[plane];
      ++i;
      continue;
    }
    // A run or marker needs the bytes at i, i + 1 and i + 2. Stopping here keeps the reads below
    // inside the stream.
    if (i + 2 >= size) {
      w.Truncated = true;
      break;
    }
    const int n = stream[i + 1];
    if (n == 0) {
      ++w.EndMarkers;
      // Leaves after a fourth marker, before plane could be used as an index past the end of
      // Written.
      if (++plane == 4) break;
    } else {
      w.Written[plane] += n;
      // Counts runs alone. Literals beyond the end of a plane show up in Written, which the tests
      // compare with the exact size.
      if (w.Written[plane] > ShownBytes) ++w.RunsPastPlaneEnd;
    }
    i += 3;
  }
  return w;
}

// Copies the visible part of each plane; the bytes behind it are left out of the comparison.
PagePlanes ReadPage() {
  PagePlanes planes;
  for (int k = 0; k < 4; ++k)
    planes[k].assign(Video.Planes[k].begin(), Video.Planes[k].begin() + ShownBytes);
  return planes;
}

TEST(BackgroundPicture, StreamKeepsTheRulesAndFillsEachPlaneExactly) {
  const Walk w = WalkStream(BackgroundPicture, BackgroundPictureSize);
  EXPECT_FALSE(w.Truncated);
  EXPECT_EQ(w.EndMarkers, 3) << "planes 0 to 2 end with a marker, plane 3 with the stream";
  EXPECT_EQ(w.RunsPastPlaneEnd, 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(w.Written[k], ShownBytes) << "plane " << k;
}

TEST(UnpackBackground, FillsPageZeroOfEveryPlaneAndTouchesNothingElse) {
  // A pattern instead of a blank screen makes a byte that was not written, or one written in the
  // wrong place, stand out.
  FillScreenWithPattern();
  const auto before = SnapshotPlanes();
  UnpackBackground();
  int changedShown = 0;
  for (int k = 0; k < PlaneCount; ++k) {
    for (int o = 0; o < PlaneSize; ++o) {
      if (o >= ShownBytes) {
        ASSERT_EQ(Video.Planes[k][o], (*before)[k][o]) << "plane " << k << " offset " << o;
      } else {
        changedShown += Video.Planes[k][o] != (*before)[k][o];
      }
    }
  }
  // The pattern and the picture agree only by chance, in a few bytes of 112,000.
  EXPECT_GT(changedShown, 4 * ShownBytes - 2000);
  // Unpacking onto a black screen gives the same picture: every shown byte comes from the stream.
  const PagePlanes overPattern = ReadPage();
  SetVideoMode(GraphicsMode);
  UnpackBackground();
  EXPECT_TRUE(ReadPage() == overPattern);
}

struct StreamCase {
  const char* Name;
  Stream Packed;
  // (plane, offset, value) expected; plane bytes not listed stay as the fill.
  std::vector<std::array<int, 3>> Bytes;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.Name << " {stream";
  for (const auto b : c.Packed) *os << " " << int{b};
  *os << ", bytes";
  for (const auto& [plane, offset, value] : c.Bytes)
    *os << " " << plane << ":" << offset << "=" << value;
  *os << "}";
}

class HandMadeStreams : public testing::TestWithParam<StreamCase> {};

TEST_P(HandMadeStreams, WriteExactlyWhatTheyCodeAndNothingMore) {
  const StreamCase& c = GetParam();
  SetVideoMode(GraphicsMode);
  // The fill marks untouched bytes. After unpacking, any byte that the case does not list must
  // still be 0xEE.
  for (auto& plane : Video.Planes) std::fill(plane.begin(), plane.end(), 0xEE);
  UnpackPicture(c.Packed.data(), static_cast<int>(c.Packed.size()));
  // Remembers the places already checked, so the sweep over the whole of each plane can skip them.
  std::set<std::pair<int, int>> listed;
  for (const auto& [plane, offset, value] : c.Bytes) {
    EXPECT_EQ(Video.Planes[plane][offset], value) << "plane " << plane << " offset " << offset;
    listed.insert({plane, offset});
  }
  for (int k = 0; k < PlaneCount; ++k)
    for (int o = 0; o < PlaneSize; ++o)
      if (!listed.count({k, o})) {
        ASSERT_EQ(Video.Planes[k][o], 0xEE) << k << ", " << o;
      }
}

// Lists the n bytes that a run should write, one entry each, starting at the given offset.
std::vector<std::array<int, 3>> RunOf(int plane, int from, int n, int value) {
  std::vector<std::array<int, 3>> out;
  for (int i = 0; i < n; ++i) out.push_back({plane, from + i, value});
  return out;
}

std::vector<std::array<int, 3>> Join(std::vector<std::array<int, 3>> a,
                                     const std::vector<std::array<int, 3>>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// In RunOf255 the literal 7 lands at offset 0, the run at 1 to 255 and the 8 at 256. In the
// end-of-plane case the markers carry 0x77 and 0x12 as third bytes, and neither may reach the
// screen. Two markers in a row also leave plane 1 untouched, so the 4 goes to plane 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandMadeStreams,
    testing::Values(StreamCase{"Literals", {1, 2, 3}, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}}},
                    StreamCase{"RunOf255",
                               {7, 0x69, 255, 0x42, 8},
                               Join(Join({{0, 0, 7}}, RunOf(0, 1, 255, 0x42)), {{0, 256, 8}})},
                    StreamCase{"RunOfOne", {0x69, 1, 0x55, 9}, {{0, 0, 0x55}, {0, 1, 9}}},
                    StreamCase{"EscapeByteAsRun", {0x69, 3, 0x69}, RunOf(0, 0, 3, 0x69)},
                    StreamCase{"EndOfPlaneWritesNothingAndStartsTheNextPlaneAtZero",
                               {5, 6, 0x69, 0, 0x77, 0x69, 0, 0x12, 4},
                               {{0, 0, 5}, {0, 1, 6}, {2, 0, 4}}},
                    StreamCase{"AllFourPlanes",
                               {1, 0x69, 0, 0, 2, 0x69, 0, 0, 3, 0x69, 0, 0, 0x69, 2, 4},
                               {{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {3, 1, 4}}}),
    CaseName<StreamCase>);

// Pictures that the packer must get through unchanged: runs of every awkward length, the escape
// byte alone and in runs, and noise.
TEST(PackAndUnpack, RoundTripAnyPicture) {
  // With a fixed seed this generator gives the same numbers on each run, so a failure can be
  // repeated.
  std::mt19937 random(20240611);
  std::vector<PagePlanes> pictures;
  {
    PagePlanes p;
    for (int k = 0; k < 4; ++k) {
      auto& plane = p[k];
      plane.reserve(ShownBytes);
      // Lengths on both sides of the limits: 3 and 4, where a run begins to pay, 255 and 256,
      // where one run is full, and 510 and 511, where two are.
      const int lengths[] = {1, 2, 3, 4, 254, 255, 256, 510, 511, 1000};
      // Starts at the plane's number, so each plane begins with a different length.
      int li = k;
      while (static_cast<int>(plane.size()) < ShownBytes) {
        // Each third stretch is made of the escape byte. Three and ten share no factor, so over 30
        // stretches the escape byte meets all ten lengths.
        const uint8_t v = (li % 3 == 0) ? PackEscape : static_cast<uint8_t>(random());
        // The last stretch is cut short so that the plane ends at exactly 28,000 bytes.
        const int n = std::min(lengths[li % 10], ShownBytes - static_cast<int>(plane.size()));
        plane.insert(plane.end(), n, v);
        ++li;
      }
    }
    pictures.push_back(p);
  }
  {
    PagePlanes p;
    for (int k = 0; k < 4; ++k) {
      p[k].resize(ShownBytes);
      // About one byte in four is the escape, and the others are 0, 1 or 2, which gives many short
      // runs with single escapes between them.
      for (auto& b : p[k]) b = random() % 4 == 0 ? PackEscape : static_cast<uint8_t>(random() % 3);
    }
    pictures.push_back(p);
  }
  {
    // One value throughout, ending each plane in the middle of what would be a long run.
    PagePlanes p;
    // 28,000 is 109 runs of 255 and a rest of 205, so the packer has to end its last run early at
    // each plane's end.
    for (int k = 0; k < 4; ++k) p[k].assign(ShownBytes, k == 2 ? PackEscape : 0xFF);
    pictures.push_back(p);
  }
  for (size_t n = 0; n < pictures.size(); ++n) {
    const Stream stream = Pack(pictures[n]);
    // Checks the packed stream on its own first, so a mistake in Pack can be told from one in
    // UnpackPicture.
    const Walk w = WalkStream(stream.data(), static_cast<int>(stream.size()));
    EXPECT_EQ(w.RunsPastPlaneEnd, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(w.Written[k], ShownBytes);
    FillScreenWithPattern();
    UnpackPicture(stream.data(), static_cast<int>(stream.size()));
    EXPECT_TRUE(ReadPage() == pictures[n]) << "picture " << n;
  }
}

// --- What the game screen shows where the game draws ----------------------------------------

struct Rect {
  // Both corners belong to the rectangle: x1 and y1 are its last column and row, not the ones
  // after them.
  int X0, y0, x1, y1;
  bool Holds(int x, int y) const { return x >= X0 && x <= x1 && y >= y0 && y <= y1; }
};

class GameScreen : public testing::Test {
 protected:
  void SetUp() override {
    SetVideoMode(GraphicsMode);
    UnpackBackground();
  }
  // The pixels of a rectangle that are not colour 8, and their bounding box.
  static Rect InkBox(const Rect& r, std::set<int>* colours) {
    // Starts inside out, so the first inked pixel sets all four sides. Without any ink the box
    // stays this way and matches no expected box.
    Rect box{10000, 10000, -1, -1};
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int x = r.X0; x <= r.x1; ++x) {
        const int c = PixelIndex(x, y);
        // Colours are noted before the background is skipped, which is why the expected sets
        // contain 8 as well.
        colours->insert(c);
        if (c == 8) continue;
        box = {std::min(box.X0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
      }
    }
    return box;
  }
};

struct FramedBox {
  const char* Name;
  Rect Frame;
};

TEST_F(GameScreen, FramesAreOnePixelLightCyanAroundBlackInteriors) {
  // Without its frame, a field spans x 64 to 223 and y 39 to 298. That is 160 by 260 pixels, room
  // for 10 columns of 16 and 20 rows of 13.
  const FramedBox boxes[] = {{"player 1 field", {63, 38, 224, 299}},
                             {"player 2 field", {415, 38, 576, 299}},
                             {"player 1 preview", {239, 64, 304, 117}},
                             {"player 2 preview", {334, 64, 400, 117}}};
  for (const auto& [name, f] : boxes) {
    for (int y = f.y0; y <= f.y1; ++y) {
      for (int x = f.X0; x <= f.x1; ++x) {
        const bool edge = x == f.X0 || x == f.x1 || y == f.y0 || y == f.y1;
        ASSERT_EQ(PixelIndex(x, y), edge ? 11 : 0) << name << " at " << x << ", " << y;
      }
    }
    // The frame stands on grey: the ring just outside it is background wherever nothing else is.
    for (int x = f.X0 - 1; x <= f.x1 + 1; ++x) EXPECT_EQ(PixelIndex(x, f.y1 + 1), 8) << name;
  }
}

struct Lettering {
  const char* Name;
  Rect Box;
  int Colour;
};

TEST_F(GameScreen, LabelsLogoCathedralAndWordFillTheirBoxesInTheirColoursOnly) {
  // The logo is checked in two parts because the line at y 32 between them has a colour of its own
  // and would spoil the check for a single colour.
  const Lettering elements[] = {{"Player 1", {113, 23, 174, 34}, 2},
                                {"Player 2", {465, 23, 528, 34}, 2},
                                {"Ahead", {294, 254, 347, 264}, 2},
                                {"logo above the line", {289, 7, 356, 31}, 1},
                                {"logo below the line", {289, 33, 356, 57}, 1}};
  for (const auto& [name, box, colour] : elements) {
    std::set<int> colours;
    const Rect ink = InkBox(box, &colours);
    // The set must match exactly, so a stray colour fails and so does a box without lettering.
    EXPECT_EQ(colours, (std::set<int>{8, colour})) << name;
    EXPECT_EQ(ink.X0, box.X0) << name;
    EXPECT_EQ(ink.x1, box.x1) << name;
    EXPECT_EQ(ink.y0, box.y0) << name;
    EXPECT_EQ(ink.y1, box.y1) << name;
  }
  std::set<int> colours;
  const Rect ink = InkBox({226, 128, 413, 225}, &colours);
  EXPECT_EQ(colours, (std::set<int>{0, 7, 8})) << "cathedral";
  EXPECT_EQ(ink.X0, 226);
  EXPECT_EQ(ink.x1, 413);
  EXPECT_EQ(ink.y0, 128);
  EXPECT_EQ(ink.y1, 225);
  // The ground line must run unbroken along the bottom of the cathedral's box; the bounding box
  // alone would accept gaps.
  for (int x = 226; x <= 413; ++x) EXPECT_EQ(PixelIndex(x, 225), 7) << "ground line at " << x;
}

TEST_F(GameScreen, UnderlinesAndTheLogoLineAreSolidAndTheLogoIsMirrored) {
  const struct {
    int x0, x1, y, colour;
  } lines[] = {{113, 175, 35, 10}, {465, 529, 35, 10}, {283, 359, 32, 9}};
  for (const auto& l : lines)
    for (int x = l.x0; x <= l.x1; ++x) EXPECT_EQ(PixelIndex(x, l.y), l.colour) << x << ", " << l.y;
  // The distances 1 to 25 reach from the line at y 32 up to 7 and down to 57, the outer edges of
  // the two logo parts.
  for (int d = 1; d <= 25; ++d)
    for (int x = 289; x <= 356; ++x)
      ASSERT_EQ(PixelIndex(x, 32 - d), PixelIndex(x, 32 + d)) << x << " at distance " << d;
}

// Everything outside the listed elements is plain dark grey: the counter columns at the screen
// edges, the text rows under the fields, the leader marks' places and the rest.
TEST_F(GameScreen, EverythingElseIsPlainDarkGrey) {
  // The label boxes reach one row and one column further here than in the lettering test, because
  // they take in the underlines at y 35.
  const Rect elements[] = {{63, 38, 224, 299},  {415, 38, 576, 299},  {239, 64, 304, 117},
                           {334, 64, 400, 117}, {113, 23, 175, 35},   {465, 23, 529, 35},
                           {283, 7, 359, 57},   {226, 128, 413, 225}, {294, 254, 347, 264}};
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      bool listed = false;
      // A pixel inside any of the rectangles is skipped; the other tests look at those.
      for (const Rect& r : elements) listed |= r.Holds(x, y);
      if (!listed) {
        ASSERT_EQ(PixelIndex(x, y), 8) << x << ", " << y;
      }
    }
  }
  // The places that the game fills in later, spelled out.
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x <= 62; ++x) ASSERT_EQ(PixelIndex(x, y), 8);
    for (int x = 577; x <= 639; ++x) ASSERT_EQ(PixelIndex(x, y), 8);
  }
  for (int y = 308; y <= 335; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(PixelIndex(x, y), 8);
}

}  // namespace
