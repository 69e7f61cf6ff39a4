// The Pause key through the headless host: the game stands while the script goes on, the clock
// runs on so that a long pause costs the piece its points, Shift does not end the pause, the key
// that ends it never reaches the game, and a recording of it replays to the same screens and sound.
#include <gtest/gtest.h>

#include <string>

#include "e2e/png_image.h"
#include "e2e/run_duvo.h"
#include "pc/video/fonts.h"
#include "pc/video/present.h"
#include "pc/video/video.h"

namespace {

constexpr int White = 15;
constexpr int LightGrey = 7;

// Enter on the title starts a game; one more key passes the greeting. Then player 1's piece falls.
const std::string StartAGame = "wait 20\nkey Enter\nkey x\nwait 20\n";
// Held for 3 s, with a look now and then; Shift pressed and let go meanwhile. Space ends the pause
// (as player 1's drop key it would drop the piece, were it taken), the next Space drops the piece.
const std::string PausedDrop =
    "key Pause\nwait 10\ndump held1\nwait 300\ndump held2\nshift left\nwait 20\nshift none\n"
    "wait 20\ndump held3\nkey Space\nwait 5\ndump going\nkey Space\nwait 30\ndump placed\n";

uint32_t ColourOf(int index) {
  SetVideoMode(GraphicsMode);
  for (int k = 0; k < PlaneCount; ++k)
    Video.Planes[k][0] = static_cast<uint8_t>((index >> k) & 1 ? 0x80 : 0);
  std::vector<uint32_t> frame(MaxFrameWidth * MaxFrameHeight);
  PresentScreen(Video, frame.data(), PixelLayout{}, 0);
  const uint32_t p = frame[0];
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// Player 1's score as the panel shows it; -1 where the cells show no number.
int Player1Score(const DuvoRun& run, const std::string& dump) {
  RgbImage png;
  if (!ReadPng((run.Dir / "dump" / (dump + ".png")).string(), png)) return -1;
  if (png.Width != GraphicsWidth || png.Height != GraphicsHeight) return -1;
  const uint32_t fore = ColourOf(White), back = ColourOf(LightGrey);
  std::string cells;
  for (int i = 0; i < 6; ++i) {
    char found = '?';
    for (int c = ' '; c <= '9' && found == '?'; ++c) {
      bool same = true;
      for (int line = 0; line < 14 && same; ++line)
        for (int bit = 0; bit < 8 && same; ++bit) {
          const bool set = (Font8x14[c][line] >> (7 - bit)) & 1;
          same = png.Pixel((19 + i) * 8 + bit, 22 * 14 + line) == (set ? fore : back);
        }
      if (same) found = static_cast<char>(c);
    }
    cells += found;
  }
  const size_t first = cells.find_first_not_of(' ');
  const size_t last = cells.find_last_not_of(' ');
  if (first == std::string::npos) return -1;
  const std::string digits = cells.substr(first, last - first + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(digits);
}

TEST(Pause, TheGameStandsTheClockRunsOnAndTheKeyThatEndsItIsThrownAway) {
  const DuvoRun plain = RunDuvo(StartAGame + "key Space\nwait 30\ndump placed\n");
  ASSERT_EQ(plain.Status, 3) << plain.Err;
  const DuvoRun paused = RunDuvo(StartAGame + PausedDrop);
  ASSERT_EQ(paused.Status, 3) << paused.Err;

  const std::string held = paused.File("dump/held1.png");
  ASSERT_FALSE(held.empty());
  EXPECT_TRUE(held == paused.File("dump/held2.png")) << "3 s later the screen stands";
  EXPECT_TRUE(held == paused.File("dump/held3.png")) << "Shift did not end the pause";
  EXPECT_FALSE(held == paused.File("dump/going.png")) << "after the key the game goes on";

  const int before = Player1Score(paused, "held1");
  ASSERT_GE(before, 0);
  EXPECT_EQ(Player1Score(paused, "going"), before) << "the Space that ended it dropped nothing";
  const int plainPoints = Player1Score(plain, "placed");
  const int pausedPoints = Player1Score(paused, "placed") - before;
  ASSERT_GT(plainPoints, 0);
  // A piece earns a point less for each second it took: the pause of 3.4 s counts.
  EXPECT_GE(plainPoints - pausedPoints, 3) << plainPoints << " against " << pausedPoints;
  EXPECT_LE(plainPoints - pausedPoints, 4) << plainPoints << " against " << pausedPoints;
}

// The script ends while the game stands: the last look is the standing screen.
TEST(Pause, AScriptUsedUpDuringAPauseEndsTheRunWithItsFinalDump) {
  const DuvoRun run = RunDuvo(StartAGame + "key Pause\nwait 10\ndump held\nwait 100\n");
  EXPECT_EQ(run.Status, 3) << run.Err;
  EXPECT_FALSE(run.File("dump/held.png").empty());
  EXPECT_TRUE(run.File("dump/held.png") == run.File("dump/final.png"));
}

// The pause lies below the recording: the held call comes back later, and the key that ended it
// never reached the game. A replay takes the same course, the time of the pause included.
TEST(Pause, ARecordingWithAPauseReplaysToTheSameScreensAndSound) {
  const DuvoRun recorded = RunDuvo(StartAGame + PausedDrop, "", {{"DUVO_RECORD", "run.duvrec"}});
  ASSERT_EQ(recorded.Status, 3) << recorded.Err;
  const DuvoRun replayed =
      RunDuvo("", "", {{"DUVO_REPLAY", (recorded.Dir / "run.duvrec").string()}});
  EXPECT_EQ(replayed.Status, 3) << replayed.Err;
  EXPECT_EQ(replayed.Err, "");
  EXPECT_FALSE(recorded.File("dump/final.png").empty());
  EXPECT_TRUE(replayed.File("dump/final.png") == recorded.File("dump/final.png"));
  EXPECT_TRUE(replayed.File("out.wav") == recorded.File("out.wav"));
}

}  // namespace
