// The boss screen during a real game, through the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_duvo.h"
#include "graphics/palettes.h"
#include "pc/video/present.h"
#include "pc/video/video.h"

namespace {

// Into a game: the title waits a little, Enter starts, any key passes the greeting. Then both
// previews and guide lines go on and player 1 drops a piece, so that there is more to keep.
constexpr const char* IntoTheGame =
    "wait 50\n"
    "key Enter\n"
    "wait 20\n"
    "key Space\n"
    "wait 150\n"
    "key 1\n"
    "key 2\n"
    "key *\n"
    "key -\n"
    "key Space\n"
    "wait 100\n";

// The colour that each of the 16 indices shows with a palette alternative, as a dump shows it.
std::array<uint32_t, 16> ColoursOf(int set) {
  VideoState video;
  video.Mode = GraphicsMode;
  video.PaletteRegisters = PaletteSets[set];
  {
    const VideoState saved = Video;
    RestoreStandardColours();
    video.ColourRegisters = Video.ColourRegisters;
    Video = saved;
  }
  // Pixel k of the first scanline gets index k.
  for (int k = 0; k < 16; ++k)
    for (int p = 0; p < PlaneCount; ++p)
      if ((k >> p) & 1) video.Planes[p][k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
  std::vector<uint32_t> frame(MaxFrameWidth * MaxFrameHeight);
  PresentScreen(video, frame.data(), PixelLayout{0, 8, 16, 24}, 0);
  std::array<uint32_t, 16> colours{};
  for (int k = 0; k < 16; ++k) {
    const uint32_t px = frame[static_cast<size_t>(k)];
    colours[k] = ((px & 0xFF) << 16) | (px & 0xFF00) | ((px >> 16) & 0xFF);
  }
  return colours;
}

// The dump as colour indices, read back through the palette alternative it was shown with.
std::vector<int> Indices(const RgbImage& image, int set) {
  std::map<uint32_t, int> index;
  const std::array<uint32_t, 16> colours = ColoursOf(set);
  for (int k = 15; k >= 0; --k) index[colours[k]] = k;
  EXPECT_EQ(index.size(), 16u) << "set " << set << " shows two indices alike";
  std::vector<int> out;
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x) {
      const auto it = index.find(image.Pixel(x, y));
      out.push_back(it == index.end() ? -1 : it->second);
    }
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

// The palette key, then the boss screen with two lines typed into its editor, back to the game,
// and the boss screen once more.
const std::string BossVisits = std::string(IntoTheGame) +
                               "key p\n"
                               // A pass of the game runs between this dump and the entry; the
                               // waits keep it clear of a gravity step, so no piece falls there.
                               "wait 5\n"
                               "dump before\n"
                               "shift both\n"
                               "wait 10\n"
                               "dump boss\n"
                               "type Hallo\n"
                               "key Enter\n"
                               "type Welt\n"
                               "wait 10\n"
                               "dump typed\n"
                               "shift none\n"
                               "key Esc\n"
                               "dump after\n"
                               "wait 5\n"
                               "shift both\n"
                               "wait 10\n"
                               "dump again\n"
                               "shift none\n"
                               "key Esc\n"
                               "wait 5\n";

// The editor's screen as it comes up, and with the text typed into it.
void ExpectTheEditor(const DuvoRun& run) {
  const std::vector<std::string> boss = Lines(run.File("dump/boss.txt"));
  ASSERT_EQ(boss.size(), 25u);
  EXPECT_EQ(boss[0],
            "    File    Edit    Run    Compile    Options    Debug    Break/watch           ");
  EXPECT_EQ(boss[2],
            "│      Line 1     Col 1   Insert Indent          Unindent * A:NONAME.PAS       │");
  EXPECT_EQ(boss[3], "│" + std::string(78, ' ') + "│");
  EXPECT_EQ(boss[24],
            " F1-Help  F5-Zoom  F6-Switch  F7-Trace  F8-Step  F9-Make  F10-Menu              ");

  const std::vector<std::string> typed = Lines(run.File("dump/typed.txt"));
  ASSERT_EQ(typed.size(), 25u);
  EXPECT_EQ(typed[2],
            "│      Line 2     Col 5   Insert Indent          Unindent * A:NONAME.PAS       │");
  EXPECT_EQ(typed[3], "│Hallo" + std::string(73, ' ') + "│");
  EXPECT_EQ(typed[4], "│Welt" + std::string(74, ' ') + "│");
  for (int row : {0, 1, 21, 22, 23, 24}) EXPECT_EQ(typed[row], boss[row]) << "row " << row;
}

// The palette key had changed the colours; the game comes back in the standard ones with every
// pixel as it was.
void ExpectTheGameBackInStandardColours(const DuvoRun& run) {
  RgbImage before, after;
  ASSERT_TRUE(ReadPng((run.Dir / "dump/before.png").string(), before));
  ASSERT_TRUE(ReadPng((run.Dir / "dump/after.png").string(), after));
  ASSERT_EQ(after.Width, 640);
  ASSERT_EQ(after.Height, 350);
  EXPECT_NE(before.Rgb, after.Rgb);
  const std::vector<int> was = Indices(before, 1);
  const std::vector<int> is = Indices(after, 0);
  EXPECT_EQ(std::count(was.begin(), was.end(), -1), 0);
  EXPECT_EQ(std::count(is.begin(), is.end(), -1), 0);
  EXPECT_TRUE(was == is) << "the game picture changed behind the boss screen";
}

TEST(BossScreen, HidesTheGameAndBringsItBackInStandardColours) {
  const DuvoRun run = RunDuvo(BossVisits);
  ASSERT_EQ(run.Status, 3) << run.Err;
  ASSERT_NO_FATAL_FAILURE(ExpectTheEditor(run));
  // The text typed stays for the next entry in the same game.
  EXPECT_EQ(run.File("dump/again.txt"), run.File("dump/typed.txt"));
  ExpectTheGameBackInStandardColours(run);
}

}  // namespace
