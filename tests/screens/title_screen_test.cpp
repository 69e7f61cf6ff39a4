/*
 * Plays the title screen against a fake host and checks its sounds, its key handling and the bytes
 * it leaves in the video planes. Keys are timed by clicks: each drop sounds one, the host counts
 * it, and the next poll or read hands over the keys that have fallen due. The fixture supplies a
 * new host, the default bindings and graphics mode, and the table-driven tests call SetUp and
 * TearDown again for each case. The helpers read the planes directly, page 0 from offset 0 and
 * page 1 from PageOffset.
 */
#include "screens/title_screen.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/key_bindings.h"
#include "game/key_dispatch.h"
#include "game/players.h"
#include "graphics/pictures.h"
#include "pc/host.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keys.h"
#include "screens/graphics_text.h"
#include "screens/title_board.h"
#include "screens/title_greeting.h"
#include "shell/info_lines.h"
#include "support/fake_host.h"

namespace {

constexpr int ClickHz = 500;

// A fake host whose keys arrive once the title has clicked a given number of times, so that a key
// can be pressed in the middle of the animation. It gives up when the program polls for ever.
class ClickTimedHost : public FakeHost {
 public:
  struct Arrival {
    int AfterClicks;
    uint8_t Key;
  };
  std::deque<Arrival> Arrivals;
  int Clicks = 0;
  int64_t Polls = 0;

  // Every byte becomes an arrival of its own with the same due count. A text with a zero in it
  // must be built with an explicit length, as a plain literal would end at the zero.
  void At(int afterClicks, const std::string& text) {
    for (unsigned char c : text) Arrivals.push_back({afterClicks, c});
  }
  // An extended key reaches the program as two reads, first 0 and then the scan code, both due at
  // the same click.
  void AtExtended(int afterClicks, uint8_t scan) {
    Arrivals.push_back({afterClicks, 0});
    Arrivals.push_back({afterClicks, scan});
  }

  bool KeyWaiting() override {
    // Polls is never reset, so the limit holds for the whole life of one host; a new host starts
    // again from zero.
    if (++Polls > 50'000'000) throw std::runtime_error("the program waits for a key for ever");
    Release();
    return FakeHost::KeyWaiting();
  }
  uint8_t ReadKey() override {
    Release();
    return FakeHost::ReadKey();
  }
  void ToneOn(int hz) override {
    // Tones of another pitch, such as a switch-off recorded as 0 Hz, do not move the count.
    if (hz == ClickHz) ++Clicks;
    FakeHost::ToneOn(hz);
  }

 private:
  // Stops at the first arrival that is not yet due, so arrivals must be queued in rising order of
  // clicks: one due after 3 placed behind one due after 8 would wait for the eighth click. A due
  // count of 0 is met before the first click.
  void Release() {
    while (!Arrivals.empty() && Arrivals.front().AfterClicks <= Clicks) {
      Keys.push_back(Arrivals.front().Key);
      Arrivals.pop_front();
    }
  }
};

class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The assignment destroys the host of the previous case, so SetHost has to follow before
    // anything polls again.
    host = std::make_unique<ClickTimedHost>();
    SetHost(host.get());
    BuildInfoLines();
    CopyDefaultBindings();
    SetVideoMode(GraphicsMode);
    // A mark that no key in these tests produces; finding it unchanged after DrawTitle shows that
    // no key was read.
    LastChar = 255;
  }
  void TearDown() override {
    SetHost(nullptr);
    // The remapping tests overwrite the global bindings, which would otherwise leak into later
    // tests.
    CopyDefaultBindings();
  }

  static bool PagesEqual() {
    for (const auto& plane : Video.Planes)
      if (!std::equal(plane.begin(), plane.begin() + PageOffset, plane.begin() + PageOffset))
        return false;
    return true;
  }
  // Blocks are 2 bytes wide and 13 scan lines high, so this compares column 39, rows 2 and 3, with
  // the blocks five columns to the left and one row up: column 34, rows 1 and 2. It looks at page
  // 0.
  static bool GapCopied() {
    for (const auto& plane : Video.Planes)
      for (int s = 26; s <= 51; ++s)
        for (int b = 78; b <= 79; ++b)
          if (plane[(s - 13) * BytesPerScanline + b - 10] != plane[s * BytesPerScanline + b])
            return false;
    return true;
  }
  // One set bit in one plane is enough, so a block counts as empty when its 16 by 13 pixels are
  // colour 0 throughout.
  static bool BlockDrawn(int column, int row) {
    for (const auto& plane : Video.Planes)
      for (int s = 13 * row; s < 13 * row + 13; ++s)
        for (int b = 2 * column; b < 2 * column + 2; ++b)
          if (plane[s * BytesPerScanline + b] != 0) return true;
    return false;
  }

  std::unique_ptr<ClickTimedHost> host;
};

// Both ends of a mask row belong to the diamond. The range of k is tested first, so the column
// functions are never asked about a row outside the mask.
bool InDiamond(int column, int row) {
  const int k = row - TitleMaskFirstRow;
  return k >= 0 && k < TitleMaskRows && column >= TitleMaskFirstColumn(k) &&
         column <= TitleMaskLastColumn(k);
}

TEST_F(TitleTest, AllDropsClickOncePerClockStepAndTileTheScreen) {
  DrawTitle();
  EXPECT_EQ(LastChar, 255);
  // An ASSERT because the loop indexes two events per drop, on at 2n and off at 2n + 1, and would
  // run past the end of a shorter list.
  ASSERT_EQ(host->Tones.size(), 2u * TitleDropCount);
  for (int n = 0; n < TitleDropCount; ++n) {
    const ToneEvent on = host->Tones[2 * n];
    const ToneEvent off = host->Tones[2 * n + 1];
    EXPECT_EQ(on.Hz, ClickHz) << n;
    EXPECT_EQ(off.Hz, 0) << n;
    EXPECT_EQ(off.Ms, on.Ms) << "the click is switched off at once, drop " << n;
    // The fake clock reads in hundredths: each drop waits for the next one, and
    // no longer.
    if (n > 0) {
      // Dividing before subtracting compares ticks and not elapsed time: clicks at 128 and 139 ms
      // give 13 - 12 = 1, though they lie 11 ms apart.
      EXPECT_EQ(on.Ms / 10 - host->Tones[2 * n - 2].Ms / 10, 1) << n;
    }
  }

  EXPECT_EQ(Video.DisplayedPage, 1);
  EXPECT_TRUE(PagesEqual());
  EXPECT_TRUE(GapCopied());
  for (int c = 0; c < TitleColumns; ++c) {
    EXPECT_FALSE(BlockDrawn(c, 0)) << "row 0 stays black, column " << c;
    for (int r = 1; r <= 24; ++r)
      EXPECT_TRUE(InDiamond(c, r) || BlockDrawn(c, r)) << "block " << c << "," << r;
  }
  for (const auto& plane : Video.Planes)
    for (int o = 325 * BytesPerScanline; o < PageOffset; ++o)
      ASSERT_EQ(plane[o], 0) << "below the last row, offset " << o;

  // The diamond holds the title lines and is black around them.
  const int places[6][2] = {{28, 9}, {25, 10}, {22, 11}, {22, 12}, {25, 13}, {28, 14}};
  for (int i = 0; i < 6; ++i)
    EXPECT_TRUE(ShowsText(InfoLines[4 + i], places[i][0], places[i][1], 15, 8, 1)) << i;
  for (int y = 0; y < GraphicsHeight; ++y)
    for (int x = 0; x < GraphicsWidth; ++x) {
      if (!InDiamond(x / 16, y / 13)) continue;
      const int row = y / GraphicsCellHeight;
      const int column = x / TextCellWidth;
      // The row test comes first because it guards both lookups: row 9 gives places[0] and
      // InfoLines[4], the same pairing as in the loop above.
      const bool text = row >= 9 && row <= 14 && column >= places[row - 9][0] &&
                        column < places[row - 9][0] + static_cast<int>(InfoLines[row - 5].size());
      ASSERT_TRUE(text || ScreenPixel(x, y, 1) == 0) << x << "," << y;
    }
}

TEST_F(TitleTest, KeysDuringTheAnimation) {
  const struct {
    const char* name;
    int after;
    std::string keys;
    int clicks;  // drops played
    uint8_t lastChar;
  } cases[] = {
      {"other keys are dropped", 3, "x", TitleDropCount, 'X'},
      {"Enter stops after the current drop", 5, "\r", 5, 13},
      {"Esc stops at once", 0, "\x1b", 1, 27},
      {"Space on the last but one drop", 186, " ", 186, 32},
      {"lower-case t", 10, "t", 10, 'T'},
      {"one character per drop", 10, "ab\r", 12, 13},
      {"extended key: its scan code 84 reads as T", 10, std::string("\0T", 2), 11, 'T'},
      {"extended key: scan code 72 reads as H", 10, std::string("\0H", 2), TitleDropCount, 'H'},
      {"extended key: scan code 116 upper-cased to T", 10, std::string("\0t", 2), 11, 'T'},
  };
  // A new host per case sets the click count back to 0. The expected counts follow from one read
  // per drop: "ab\r" due after 10 is read after drops 10, 11 and 12, and an extended key due after
  // 10 has its scan code read after drop 11. A key due at 0 still lets one drop play.
  for (const auto& c : cases) {
    SetUp();
    host->At(c.after, c.keys);
    DrawTitle();
    EXPECT_EQ(host->Clicks, c.clicks) << c.name;
    EXPECT_EQ(LastChar, c.lastChar) << c.name;
    EXPECT_TRUE(host->Keys.empty() && host->Arrivals.empty()) << c.name;
    EXPECT_EQ(Video.DisplayedPage, 1) << c.name;
    EXPECT_TRUE(PagesEqual()) << c.name;
    EXPECT_TRUE(GapCopied()) << c.name;
    TearDown();
  }
}

// With 63 characters the column must be 9, as 18 + 63 = 81; with 40 it must be 20, as 40 + 40 =
// 80.
TEST(TitleGreeting, LinesAreCentredAndPrintable) {
  const struct {
    std::string_view text;
    size_t length;
    int column;
  } lines[] = {{GreetingLine1, 63, GreetingColumn1}, {GreetingLine2, 40, GreetingColumn2}};
  for (const auto& l : lines) {
    EXPECT_EQ(l.text.size(), l.length) << l.text;
    // Centred on the 80 columns; an odd length stands half a column right of
    // the middle.
    EXPECT_EQ(2 * l.column + static_cast<int>(l.text.size()), 80 + static_cast<int>(l.length % 2));
    // Where char is signed, a character above 127 would compare as negative without the cast.
    for (const char ch : l.text) EXPECT_GE(static_cast<uint8_t>(ch), 32) << l.text;
  }
  EXPECT_EQ(GreetingRow2, GreetingRow1 + 1);
}

// The game screen on page 0 as UnpackBackground leaves it, but for the four labels.
::testing::AssertionResult ShowsGameScreen() {
  if (Video.DisplayedPage != 0) return ::testing::AssertionFailure() << "page 1 is displayed";
  // UnpackBackground draws into the global Video, so the screen under test is set aside here and
  // put back before ShowsText reads it.
  const auto screen = std::make_unique<VideoState>(Video);
  // Clearing page 0 keeps pixels of the tested screen out of the reference picture wherever the
  // background writes nothing.
  for (auto& plane : Video.Planes) std::fill(plane.begin(), plane.begin() + PageOffset, 0);
  UnpackBackground();
  const auto background = std::make_unique<VideoState>(Video);
  Video = *screen;
  for (const int column : {11, 55})
    for (const auto& [text, row] : {std::pair{" Score: 0     ", 22}, {" Lines: 0     ", 23}})
      if (auto shown = ShowsText(text, column, row, 15, 7); !shown) return shown;
  for (int k = 0; k < PlaneCount; ++k)
    for (int o = 0; o < PageOffset; ++o) {
      const int column = o % BytesPerScanline;
      const int row = o / BytesPerScanline / GraphicsCellHeight;
      // The label texts are 14 characters long, which gives 11 to 24 and 55 to 68; ShowsText has
      // already checked these cells.
      const bool label = (row == 22 || row == 23) &&
                         ((column >= 11 && column < 25) || (column >= 55 && column < 69));
      if (!label && screen->Planes[k][o] != background->Planes[k][o])
        return ::testing::AssertionFailure() << "plane " << k << " offset " << o;
    }
  return ::testing::AssertionSuccess();
}

// Page 1 holds the greeting on black and nothing else.
::testing::AssertionResult ShowsGreetingOnPageOne() {
  if (auto shown = ShowsText(GreetingLine1, GreetingColumn1, GreetingRow1, 7, 0, 1); !shown)
    return shown;
  if (auto shown = ShowsText(GreetingLine2, GreetingColumn2, GreetingRow2, 7, 0, 1); !shown)
    return shown;
  for (const auto& plane : Video.Planes)
    for (int o = 0; o < PageOffset; ++o) {
      const int row = o / BytesPerScanline / GraphicsCellHeight;
      if (row != GreetingRow1 && row != GreetingRow2 && plane[PageOffset + o] != 0)
        return ::testing::AssertionFailure() << "page 1 offset " << o << " is not black";
    }
  return ::testing::AssertionSuccess();
}

TEST_F(TitleTest, StartKeyShowsTheGreetingThenTheGameScreen) {
  const struct {
    const char* name;
    int after;
    std::string keys;  // the last one answers the greeting
    int clicks;
    uint8_t lastChar;
  } cases[] = {
      {"Enter during the animation", 7, "\rx", 7, 'x'},
      {"Space after the animation, other keys dropped", TitleDropCount,
       std::string("a\0;q ", 5) + "k", TitleDropCount, 'k'},
      {"any key answers the greeting, even Esc", 2, " \x1b", 2, 27},
  };
  // The title upper-cases its keys, but the greeting's answer is kept as typed, hence 'x' and 'k'
  // in lower case. In the second case a, 0, ; and q are dropped, the space starts the game and k
  // answers.
  for (const auto& c : cases) {
    SetUp();
    host->At(c.after, c.keys);
    TitleScreen();
    EXPECT_EQ(host->Clicks, c.clicks) << c.name;
    EXPECT_EQ(LastChar, c.lastChar) << c.name;
    EXPECT_TRUE(host->Keys.empty() && host->Arrivals.empty()) << c.name;
    EXPECT_TRUE(ShowsGreetingOnPageOne()) << c.name;
    EXPECT_TRUE(ShowsGameScreen()) << c.name;
    TearDown();
  }
}

TEST_F(TitleTest, ExtendedKeyAtTheGreetingLeavesItsScanCodeForTheGame) {
  // Enter ends the title, the 0 answers the greeting, and 68 stays queued.
  host->At(4, "\r");
  host->AtExtended(4, 68);
  TitleScreen();
  EXPECT_EQ(LastChar, 0);
  EXPECT_EQ(host->Keys, std::deque<uint8_t>{68});
}

TEST_F(TitleTest, RemappingThenAFreshTitle) {
  // The t opens the remapping, which takes 17 keys: ?, j, one extended key, Esc, Enter, Space,
  // nine digits, a and b. That puts a at index 15 and b at 16.
  host->At(3, "t");
  host->At(3, "?j");
  host->AtExtended(3, 59);
  host->At(3, "\x1b\r 123456789ab");  // Esc, Enter and Space are bindings like
                                      // any other here
  host->At(8, "\r");                  // the start key on the second title
  host->At(8, "y");                   // and the greeting's key
  TitleScreen();
  // The host keeps counting across both titles, so keys due at 8 arrive after the fifth drop of
  // the second one.
  EXPECT_EQ(host->Clicks, 3 + 5);
  EXPECT_EQ(KeyBindings[0], "?");
  EXPECT_EQ(KeyBindings[1], "J");
  EXPECT_EQ(KeyBindings[2], std::string("\0;", 2));
  EXPECT_EQ(KeyBindings[3], "\x1b");
  EXPECT_EQ(KeyBindings[4], "\r");
  EXPECT_EQ(KeyBindings[5], " ");
  EXPECT_EQ(KeyBindings[15], "A");
  EXPECT_EQ(KeyBindings[16], "B");
  // The second title started from an empty board: the floor, the diamond and five pieces.
  int occupied = 0;
  for (const uint8_t cell : TitleBoard.Cells) occupied += cell;
  int diamond = 0;
  // A mask entry is one less than the number of cells in its row. Three pieces left over from the
  // first title would raise the total by 12.
  for (int k = 0; k < TitleMaskRows; ++k) diamond += TitleMask[k] + 1;
  EXPECT_EQ(occupied, TitleColumns + diamond + 5 * 4);
  EXPECT_EQ(LastChar, 'y');
  EXPECT_TRUE(ShowsGameScreen());
}

// A pad's Start and Back serve the title, the remapping takes keys from the keyboard only, and the
// pads press the new bindings from then on.
TEST_F(TitleTest, PadsServeTheTitleRestForTheRemappingAndTakeTheNewBindings) {
  host->At(3, "t?JK \t12");
  host->AtExtended(3, ScanPgUp);  // player 2 now moves left with PgUp, right with Home
  host->AtExtended(3, ScanUp);
  host->AtExtended(3, ScanHome);
  host->At(3, "x/*-sp");
  host->AtExtended(3, ScanF10);
  host->At(8, "\ry");
  TitleScreen();
  std::vector<PadContext> expected = {PadContext::Title};
  // The 17 bindings cost 21 reads, because four of them are extended keys of two bytes: 13 + 4 *
  // 2.
  expected.insert(expected.end(), 21, PadContext::None);
  expected.push_back(PadContext::Title);
  expected.push_back(PadContext::Prompt);
  EXPECT_EQ(host->ReadContexts, expected);
  const PadTargets& pads = host->Pads;
  EXPECT_EQ(pads.Players[0][static_cast<size_t>(PlayerSlot::Left)], (PcKey{'?', 0}));
  EXPECT_EQ(pads.Players[1][static_cast<size_t>(PlayerSlot::Left)], (PcKey{0, ScanPgUp}));
  EXPECT_EQ(pads.Players[1][static_cast<size_t>(PlayerSlot::Right)], (PcKey{0, ScanHome}));
  EXPECT_EQ(pads.Players[1][static_cast<size_t>(PlayerSlot::Drop)], (PcKey{'X', 0}));
}

}  // namespace
