// The title screen, the remapping and the farewell through the headless host, as a player meets
// them: keys at given moments, the screens they lead to, the clicks in the speaker's output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "e2e/run_duvo.h"
#include "pc/video/fonts.h"
#include "shell/info_lines.h"

namespace {

constexpr uint32_t Black = 0x000000;
constexpr uint32_t Blue = 0x0000AA;
constexpr uint32_t Green = 0x00AA00;
constexpr uint32_t Cyan = 0x00AAAA;
constexpr uint32_t LightGrey = 0xAAAAAA;
constexpr uint32_t DarkGrey = 0x555555;
constexpr uint32_t White = 0xFFFFFF;
constexpr int SampleRate = 44100;
constexpr const char* FarnPost = "-> Farn-Post 24.2.1992";

RgbImage Dump(const DuvoRun& run, const std::string& name) {
  RgbImage image;
  EXPECT_TRUE(ReadPng((run.Dir / "dump" / (name + ".png")).string(), image)) << name;
  return image;
}

// Whether the picture shows text (code page 437) in 8 x 14 cells as PrintAt draws it.
::testing::AssertionResult ShowsText(const RgbImage& image, std::string_view text, int column,
                                     int row, uint32_t foreground, uint32_t background) {
  if (image.Width != 640 || image.Height != 350)
    return ::testing::AssertionFailure() << "not the graphics screen";
  for (size_t i = 0; i < text.size(); ++i)
    for (int line = 0; line < 14; ++line)
      for (int bit = 0; bit < 8; ++bit) {
        const uint8_t glyph = Font8x14[static_cast<uint8_t>(text[i])][line];
        const uint32_t want = (glyph >> (7 - bit)) & 1 ? foreground : background;
        const int x = (column + static_cast<int>(i)) * 8 + bit;
        const int y = row * 14 + line;
        if (image.Pixel(x, y) != want)
          return ::testing::AssertionFailure()
                 << "\"" << text << "\" at (" << column << "," << row << "): pixel " << x << ","
                 << y << " is " << std::hex << image.Pixel(x, y) << ", not " << want;
      }
  return ::testing::AssertionSuccess();
}

// The speaker's output: the samples of the WAV's data chunk.
std::vector<int16_t> WavSamples(const std::string& wav) {
  std::vector<int16_t> samples;
  size_t at = 12;
  while (at + 8 <= wav.size()) {
    uint32_t size = 0;
    std::memcpy(&size, wav.data() + at + 4, 4);
    if (wav.compare(at, 4, "data") == 0) {
      samples.resize(std::min<size_t>(size, wav.size() - at - 8) / 2);
      std::memcpy(samples.data(), wav.data() + at + 8, samples.size() * 2);
      break;
    }
    at += 8 + size;
  }
  return samples;
}

// When each click of the speaker starts, in milliseconds of virtual time.
std::vector<double> ClickTimes(const DuvoRun& run) {
  const std::vector<int16_t> s = WavSamples(run.File("out.wav"));
  std::vector<double> times;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] != 0 && (i == 0 || s[i - 1] == 0))
      times.push_back(static_cast<double>(i) * 1000.0 / SampleRate);
  return times;
}

double RunSeconds(const DuvoRun& run) {
  return static_cast<double>(WavSamples(run.File("out.wav")).size()) / SampleRate;
}

constexpr int TitleDrops = 187;
const std::string SeventeenKeys =
    "key ?\nkey Esc\nkey Enter\nkey Space\nkey F1\nkey Home\ntype abcdefghijk\n";

TEST(Title, WithoutKeysAllDropsClickOnePcClockStepApart) {
  const DuvoRun run = RunDuvo("wait 1100\ndump title\nkey Esc\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::vector<double> clicks = ClickTimes(run);
  ASSERT_EQ(clicks.size(), static_cast<size_t>(TitleDrops));
  // 18.2 steps a second: every drop waits for the next step of the clock, 54 or 55 ms.
  // The first drop waits for the rest of the step it started in.
  for (size_t n = 2; n < clicks.size(); ++n) {
    EXPECT_GE(clicks[n] - clicks[n - 1], 53.9) << n;
    EXPECT_LE(clicks[n] - clicks[n - 1], 55.1) << n;
  }
  EXPECT_NEAR(clicks.back() - clicks[1], 185 * 54.925, 1.5);

  const RgbImage title = Dump(run, "title");
  BuildInfoLines();
  const int places[6][2] = {{28, 9}, {25, 10}, {22, 11}, {22, 12}, {25, 13}, {28, 14}};
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(ShowsText(title, InfoLines[4 + i], places[i][0], places[i][1], White, DarkGrey));
  // Rows 1 to 24 of blocks are covered outside the diamond: no 16 x 13 block stays black.
  for (int r = 1; r <= 24; ++r)
    for (int c = 0; c < 40; ++c) {
      if (r >= 8 && r <= 17) continue;
      bool coloured = false;
      for (int y = 13 * r; y < 13 * r + 13 && !coloured; ++y)
        for (int x = 16 * c; x < 16 * c + 16 && !coloured; ++x) coloured = title.Pixel(x, y) != 0;
      EXPECT_TRUE(coloured) << "block " << c << "," << r;
    }
  for (int x = 0; x < 640; ++x) {
    for (int y = 0; y < 13; ++y) ASSERT_EQ(title.Pixel(x, y), Black) << x << "," << y;
    for (int y = 325; y < 350; ++y) ASSERT_EQ(title.Pixel(x, y), Black) << x << "," << y;
  }
}

TEST(Title, PaceComesFromTheClockAlone) {
  // The same script gives the same clicks; a fine clock gives one drop per hundredth.
  const DuvoRun first = RunDuvo("wait 1100\nkey Esc\n");
  const DuvoRun second = RunDuvo("wait 1100\nkey Esc\n");
  EXPECT_EQ(ClickTimes(first), ClickTimes(second));
  const DuvoRun fine = RunDuvo("wait 300\nkey Esc\n", "", {{"DUVO_CLOCK", "fine"}});
  const std::vector<double> clicks = ClickTimes(fine);
  ASSERT_EQ(clicks.size(), static_cast<size_t>(TitleDrops));
  EXPECT_NEAR(clicks.back() - clicks.front(), 186 * 10.0, 2 * 186 / 10.0);
}

TEST(Title, EscDuringTheAnimationEndsAtOnce) {
  const DuvoRun run = RunDuvo("wait 100\nkey Esc\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("Danke, da\xc3\x9f Ihr DUVO gespielt habt !"), std::string::npos);
  EXPECT_EQ(run.Out.find(FarnPost), std::string::npos);
  // The key came one second in; the program ends within the drop that was running.
  EXPECT_GE(RunSeconds(run), 1.0);
  EXPECT_LT(RunSeconds(run), 1.06);
  EXPECT_LT(ClickTimes(run).size(), 20u);
  EXPECT_FALSE(run.Has("dump/final.png"));
}

TEST(Title, EnterDuringTheAnimationGoesToTheGreeting) {
  const DuvoRun run = RunDuvo("wait 100\nkey Enter\nwait 50\ndump greeting\nquit\n");
  EXPECT_EQ(run.Status, 3) << run.Err;
  const std::vector<double> clicks = ClickTimes(run);
  ASSERT_FALSE(clicks.empty());
  EXPECT_LT(clicks.back(), 1060) << "the animation went on after Enter";
  const RgbImage greeting = Dump(run, "greeting");
  // Two lines on black, centred.
  const std::string line1 = "Tief durchatmen - das Spielfeld wird f\x81r Euch beide aufgebaut !";
  const std::string line2 = "Bereit ? Eine Taste und los geht's . . .";
  EXPECT_TRUE(ShowsText(greeting, std::string(9, ' ') + line1 + std::string(8, ' '), 0, 10,
                        LightGrey, Black));
  EXPECT_TRUE(ShowsText(greeting, std::string(20, ' ') + line2 + std::string(20, ' '), 0, 11,
                        LightGrey, Black));
  for (int y = 0; y < 350; ++y) {
    if (y >= 140 && y < 168) continue;
    for (int x = 0; x < 640; ++x) ASSERT_EQ(greeting.Pixel(x, y), Black) << x << "," << y;
  }
}

TEST(Title, LowerCaseTOpensTheRemappingAndSeventeenKeysGiveAFreshTitle) {
  const DuvoRun run = RunDuvo("wait 100\nkey t\nwait 20\ndump remap\nkey h\nwait 5\ndump slot1\n" +
                              SeventeenKeys.substr(SeventeenKeys.find('\n') + 1) +
                              "wait 50\ndump fresh\nkey Esc\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  const RgbImage remap = Dump(run, "remap");
  EXPECT_TRUE(ShowsText(remap, "Tastenbelegung", 13, 1, Green, Black));
  EXPECT_TRUE(ShowsText(remap, "Spieler 1:", 1, 3, Blue, Black));
  EXPECT_TRUE(ShowsText(remap, ">", 0, 4, Green, Black));
  EXPECT_TRUE(ShowsText(remap, "          Links:", 1, 4, Cyan, Black));
  EXPECT_TRUE(ShowsText(remap, "#72 (H)             ", 18, 4, Blue, Black));
  EXPECT_TRUE(ShowsText(remap, "<", 38, 4, Green, Black));
  EXPECT_TRUE(ShowsText(remap, "           Exit:", 1, 24, Cyan, Black));
  EXPECT_TRUE(ShowsText(remap, "#0+#68 (F10)        ", 18, 24, Blue, Black));
  const RgbImage slot1 = Dump(run, "slot1");
  EXPECT_TRUE(ShowsText(slot1, " ", 0, 4, Green, Black));
  EXPECT_TRUE(ShowsText(slot1, ">", 0, 5, Green, Black));
  EXPECT_TRUE(ShowsText(slot1, "#74 (J)             ", 18, 5, Blue, Black));

  // Half a second into the new title: its lines are back, the remapping is gone, few pieces lie.
  const RgbImage fresh = Dump(run, "fresh");
  BuildInfoLines();
  EXPECT_TRUE(ShowsText(fresh, InfoLines[4], 28, 9, White, DarkGrey));
  EXPECT_TRUE(ShowsText(fresh, InfoLines[9], 28, 14, White, DarkGrey));
  EXPECT_TRUE(ShowsText(fresh, std::string(80, ' '), 0, 1, Black, Black));
  EXPECT_TRUE(ShowsText(fresh, std::string(80, ' '), 0, 4, Black, Black));
  // Outside the diamond's scanlines only pieces are drawn: the first few drops.
  int pieceArea = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) pieceArea += (y < 104 || y > 233) && fresh.Pixel(x, y) != Black;
  EXPECT_GT(pieceArea, 0);
  EXPECT_LT(pieceArea, 12 * 4 * 16 * 13) << "more than a dozen pieces";
}

TEST(Title, FarnPostLineOnlyWhenPlayerOneMovesLeftWithQuestionMark) {
  const struct {
    const char* name;
    std::string script;
    bool line;
  } cases[] = {
      {"default bindings", "wait 50\nkey Esc\n", false},
      {"left key ?", "wait 50\nkey t\n" + SeventeenKeys + "wait 20\nkey Esc\n", true},
      {"? for player 2 only",
       "wait 50\nkey t\nkey h\nkey j\nkey k\nkey Space\nkey Tab\nkey 1\nkey 2\nkey ?\n"
       "type abcdefghi\nwait 20\nkey Esc\n",
       false},
  };
  BuildInfoLines();
  for (const auto& c : cases) {
    const DuvoRun run = RunDuvo(c.script);
    EXPECT_EQ(run.Status, 0) << c.name << run.Err;
    const std::string tail = "  DUVO 1.0  (c) 1992  Freeware\n\n";
    const size_t end = run.Out.rfind(tail);
    ASSERT_NE(end, std::string::npos) << c.name << run.Out;
    EXPECT_EQ(run.Out.substr(end + tail.size()), c.line ? std::string(FarnPost) + "\n" : "")
        << c.name;
  }
}

}  // namespace
