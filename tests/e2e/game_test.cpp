// Whole games through the headless host: both players drop their pieces until they are out, the
// Exit key, the default keys of both players, and runs that repeat bit for bit.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_duvo.h"
#include "graphics/pictures.h"
#include "pc/video/fonts.h"
#include "pc/video/present.h"
#include "pc/video/video.h"

namespace {

// Colour indices of the score's text and its background, which ColourOf turns into pixel values.
constexpr int White = 15;
constexpr int LightGrey = 7;
// Byte columns of the two banners, 8 pixels each: 9 is pixel 72 and 53 is pixel 424.
constexpr int Player1Banner = 9;
constexpr int Player2Banner = 53;

// Enter on the title starts a game; one more key passes the greeting.
const std::string StartAGame = "wait 20\nkey Enter\nkey x\nwait 20\n";

std::string Repeat(const std::string& lines, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += lines;
  return s;
}

// The pixels the shared presentation gives for what draw() puts on a fresh game screen.
template <typename Draw>
std::vector<uint32_t> Rendered(Draw draw) {
  // draw() works on the global Video that PresentScreen reads below, so the mode is set first, and
  // what Video held before is not kept.
  SetVideoMode(GraphicsMode);
  draw();
  std::vector<uint32_t> frame(MaxFrameWidth * MaxFrameHeight);
  PresentScreen(Video, frame.data(), PixelLayout{}, 0);
  // Swaps the lowest and the third byte and drops the top one, so that 0x00112233 becomes
  // 0x00332211. The values can then be compared with RgbImage::Pixel.
  for (uint32_t& p : frame) p = ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
  return frame;
}

// Draws one pixel with this index in the top left corner and reads it back. Each plane holds one
// bit of the index, and 0x80 is the leftmost pixel of a byte: index 7 sets that bit in planes 0, 1
// and 2 only.
uint32_t ColourOf(int index) {
  return Rendered([index] {
    for (int k = 0; k < PlaneCount; ++k)
      Video.Planes[k][0] = static_cast<uint8_t>((index >> k) & 1 ? 0x80 : 0);
  })[0];
}

bool IsGameScreenSize(const RgbImage& png) {
  return png.Width == GraphicsWidth && png.Height == GraphicsHeight;
}

// How many rows of the game-over banner stand at this byte column (0 to 26).
int BannerRows(const RgbImage& png, int byteColumn) {
  if (!IsGameScreenSize(png)) return 0;
  // Rendered once and kept for later calls. It shows the complete banner at player 1's column, and
  // the comparison shifts it to the column asked for.
  static std::vector<uint32_t> banner;
  if (banner.empty()) banner = Rendered([] { DrawBanner(Player1Banner, BannerHeight); });
  // The tallest fit is tried first, so the result is the largest number of rows that match. The
  // banner comes in with its bottom rows first: for n = 10 of 26, screen rows 150 to 159 are
  // compared with rows 166 to 175 of the complete picture.
  for (int n = BannerHeight; n > 0; --n) {
    bool same = true;
    for (int j = 0; j < n && same; ++j)
      for (int x = 0; x < BannerWidth * 8 && same; ++x)
        same = png.Pixel(byteColumn * 8 + x, 150 + j) ==
               banner[(150 + BannerHeight - n + j) * GraphicsWidth + Player1Banner * 8 + x];
    if (same) return n;
  }
  // A dump of another size also gives 0, so a screen that has left the game counts as one without
  // a banner.
  return 0;
}

// The characters that graphics text cells show in these colours; '?' where none fits.
std::string ReadCells(const RgbImage& png, int column, int row, int count, int fg, int bg) {
  std::string text;
  if (!IsGameScreenSize(png)) return std::string(count, '?');
  const uint32_t fore = ColourOf(fg), back = ColourOf(bg);
  for (int i = 0; i < count; ++i) {
    char found = '?';
    // Tries the printable characters from the space upwards and takes the first whose pixels all
    // fit.
    for (int c = 32; c < 127 && found == '?'; ++c) {
      bool same = true;
      for (int line = 0; line < 14 && same; ++line)
        for (int bit = 0; bit < 8 && same; ++bit) {
          // The top bit of a font byte is the leftmost pixel. Cells are 8 by 14 pixels, so column
          // 19 of row 22 starts at pixel 152, 308.
          const bool set = (Font8x14[c][line] >> (7 - bit)) & 1;
          same = png.Pixel((column + i) * 8 + bit, row * 14 + line) == (set ? fore : back);
        }
      if (same) found = static_cast<char>(c);
    }
    text += found;
  }
  return text;
}

bool ShowsNumber(const std::string& cells) {
  return cells.find('?') == std::string::npos && cells[0] != ' ';
}

// A dump that cannot be read is recorded as a failure, but the calling test goes on.
RgbImage Dump(const DuvoRun& run, const std::string& name) {
  RgbImage png;
  EXPECT_TRUE(ReadPng((run.Dir / "dump" / (name + ".png")).string(), png)) << name;
  return png;
}

TEST(Game, BothPlayersDropUntilOutAndTheGameEndsWithTheLaterBanner) {
  std::string script = StartAGame;
  script += Repeat("key Space\nwait 4\n", 40);  // player 1 drops until out
  script += "wait 400\ndump player1out\n";
  script += Repeat("key Enter\nwait 4\n", 40);  // then player 2
  // The script is fixed before the run, so the moment of the end cannot be waited for. Sixty
  // dumps, 10 apart, cover the time in which it has to come, and the loop below finds it.
  for (int i = 0; i < 60; ++i) script += "dump end" + std::to_string(i) + "\nwait 10\n";
  const DuvoRun run = RunDuvo(script);
  ASSERT_EQ(run.Status, 3) << run.Err;

  const RgbImage out1 = Dump(run, "player1out");
  EXPECT_EQ(BannerRows(out1, Player1Banner), 26);
  EXPECT_EQ(BannerRows(out1, Player2Banner), 0) << "player 2 still plays";
  EXPECT_TRUE(ShowsNumber(ReadCells(out1, 19, 22, 6, White, LightGrey)));

  // The game screen stays until player 2's banner is complete, then goes at once.
  int end = -1, lastRows = 0;
  // The first dump without player 1's complete banner marks the end of the game. Until then player
  // 2's banner may only grow.
  for (int i = 0; i < 60; ++i) {
    const RgbImage png = Dump(run, "end" + std::to_string(i));
    if (BannerRows(png, Player1Banner) != 26) {
      end = i;
      break;
    }
    const int rows = BannerRows(png, Player2Banner);
    EXPECT_GE(rows, lastRows) << "dump " << i;
    lastRows = rows;
    if (i == 0) {
      // The first dump has to come before the banner is complete, or the series would not show it
      // coming in.
      EXPECT_LT(rows, 26) << "the later banner is still coming in";
    }
  }
  // -1 means that the game screen never went, and 0 that it was already gone at the first dump.
  ASSERT_GT(end, 0) << "the game did not end";
  // 25 is enough because the last row can come in and the screen go between two dumps.
  EXPECT_GE(lastRows, 25) << "the game ended before the later banner was complete";
}

// RunDuvo uses one directory per test: what a run left is read before the next run.
TEST(Game, TheExitKeyEndsAGameAtOnce) {
  const std::string play = StartAGame + "key Space\nwait 30\ndump before\n";
  // The same script with a different key in place of F10. Its score must still be readable and
  // unchanged afterwards, which shows that F10 and not the passing time takes the game screen
  // away.
  const DuvoRun control = RunDuvo(play + "key q\nwait 2\ndump after\n");
  const std::string going = ReadCells(Dump(control, "after"), 19, 22, 6, White, LightGrey);
  const DuvoRun run = RunDuvo(play + "key F10\nwait 2\ndump after\n");
  ASSERT_EQ(run.Status, 3) << run.Err;
  const std::string score = ReadCells(Dump(run, "before"), 19, 22, 6, White, LightGrey);
  EXPECT_TRUE(ShowsNumber(score)) << score;
  EXPECT_EQ(going, score) << "without the Exit key the game goes on";
  EXPECT_EQ(ReadCells(Dump(run, "after"), 19, 22, 6, White, LightGrey), "??????");
}

// Regions of the screen: the preview boxes and the playing areas.
struct Region {
  // The top left corner and the size in pixels; the right and bottom edges are exclusive, so
  // Field1 covers x from 64 to 223.
  int X, y, w, h;
};
constexpr Region Preview1{240, 65, 64, 52}, Preview2{336, 65, 64, 52};
constexpr Region Field1{64, 39, 160, 260}, Field2{416, 39, 160, 260};

// Both images have to cover the region.
bool SameIn(const RgbImage& a, const RgbImage& b, Region r) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.X; x < r.X + r.w; ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}
// Compares with the region's own top left pixel, so the test need not know the background colour
// of an empty preview box.
bool PlainIn(const RgbImage& a, Region r) {
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.X; x < r.X + r.w; ++x)
      if (a.Pixel(x, y) != a.Pixel(r.X, r.y)) return false;
  return true;
}

TEST(Game, TheDefaultKeysOfBothPlayersActOnTheirOwnSide) {
  // The same game with different keys, each dumped at the same moment.
  const struct {
    const char* name;
    // The assertions below use the position in this list as the index into shots. The first run is
    // the baseline for the others, so new runs belong at the end.
    const char* keys;
  } runs[] = {
      {"none", "key q\n"},
      {"player 1 aids", "key 1\nkey 2\n"},
      {"player 2 aids", "key *\nkey -\n"},
      {"player 1 moves", "key h\nkey j\nkey j\nkey k\nkey h\n"},
      {"player 2 moves", "key Home\nkey Up\nkey PgUp\nkey Home\n"},
  };
  std::vector<RgbImage> shots;
  for (const auto& r : runs) {
    const DuvoRun run = RunDuvo(StartAGame + r.keys + "wait 30\ndump keys\n");
    ASSERT_EQ(run.Status, 3) << r.name << run.Err;
    // The picture is loaded here because the next RunDuvo uses the same directory.
    shots.push_back(Dump(run, "keys"));
  }
  EXPECT_TRUE(PlainIn(shots[0], Preview1));
  EXPECT_TRUE(PlainIn(shots[0], Preview2));
  EXPECT_FALSE(PlainIn(shots[1], Preview1));
  // Key 1 or 2 has to change the playing area as well as the preview, while player 2's side stays
  // as in the baseline.
  EXPECT_FALSE(SameIn(shots[1], shots[0], Field1)) << "the guide line";
  EXPECT_TRUE(SameIn(shots[1], shots[0], Field2));
  EXPECT_TRUE(PlainIn(shots[1], Preview2));
  EXPECT_FALSE(PlainIn(shots[2], Preview2));
  EXPECT_FALSE(SameIn(shots[2], shots[0], Field2));
  EXPECT_TRUE(SameIn(shots[2], shots[0], Field1));
  EXPECT_FALSE(SameIn(shots[3], shots[0], Field1));
  EXPECT_TRUE(SameIn(shots[3], shots[0], Field2));
  EXPECT_FALSE(SameIn(shots[4], shots[0], Field2));
  EXPECT_TRUE(SameIn(shots[4], shots[0], Field1));
}

TEST(Game, TheSameSeedGivesTheSameGame) {
  const std::string script =
      StartAGame + Repeat("key Space\nwait 7\nkey Enter\nwait 5\nkey h\n", 12) +
      "wait 100\ndump a\n" + Repeat("key Enter\nkey PgUp\nwait 9\n", 10) + "wait 50\ndump b\n";
  const char* files[] = {"dump/a.png", "dump/b.png", "out.wav"};
  auto play = [&](const std::map<std::string, std::string>& env) {
    const DuvoRun run = RunDuvo(script, "", env);
    EXPECT_EQ(run.Status, 3) << run.Err;
    std::vector<std::string> left;
    // Contents are kept, not paths, since the next run uses the same directory.
    for (const char* name : files) left.push_back(run.File(name));
    return left;
  };
  // Two runs with no seed given, then one with another seed.
  const auto first = play({});
  const auto second = play({});
  const auto other = play({{"DUVO_SEED", "2"}});
  for (int i = 0; i < 3; ++i) {
    // Without this check, two empty files would pass as equal.
    EXPECT_FALSE(first[i].empty()) << files[i];
    // EXPECT_TRUE with == keeps the binary contents out of the failure message.
    EXPECT_TRUE(first[i] == second[i]) << files[i];
  }
  // Compares the later dump, by which more pieces have been dropped than in the first.
  EXPECT_TRUE(first[1] != other[1]) << "another seed, other pieces";
}

}  // namespace
