// Entering and leaving the boss screen from a game picture on the graphics screen.
#include "screens/boss_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "game/key_dispatch.h"
#include "game/players.h"
#include "graphics/palettes.h"
#include "pc/host.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/video/video.h"
#include "screens/boss_screen_image.h"
#include "support/fake_host.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

constexpr int SavedBytes = 8192;

// What the host was told of the boss screen, and what the screen showed at that moment.
struct BossScreenCall {
  bool Shown;
  int Mode;
  int Reads;  // keys read before it
  bool operator==(const BossScreenCall&) const = default;
};

// A fake host that lets a test look at the screen, or disturb it, whenever a key is read.
class WatchingHost : public FakeHost {
 public:
  std::function<void()> onRead;
  int Reads = 0;
  std::vector<BossScreenCall> BossScreenCalls;
  uint8_t ReadKey() override {
    ++Reads;
    if (onRead) onRead();
    return FakeHost::ReadKey();
  }
  void BossScreenShown(bool shown) override {
    BossScreenCalls.push_back({shown, Video.Mode, Reads});
  }
};

class BossScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHost(&host);
    InitTextWriter();
    ResetConsole();
    NewGame();
    SetVideoMode(GraphicsMode);
    std::mt19937 random(7);
    for (auto& plane : Video.Planes)
      for (auto& byte : plane) byte = static_cast<uint8_t>(random());
    gamePicture = Video.Planes;
  }
  void TearDown() override { SetHost(nullptr); }

  void QueueEsc() { host.Keys.push_back(27); }

  static void ExpectGamePage(const decltype(VideoState::Planes)& picture) {
    for (int p = 0; p < PlaneCount; ++p)
      for (int i = 0; i < PageOffset; ++i)
        if (Video.Planes[p][i] != picture[p][i]) {
          ADD_FAILURE() << "plane " << p << " offset " << i << " differs";
          return;
        }
  }

  WatchingHost host;
  decltype(VideoState::Planes) gamePicture;
};

TEST_F(BossScreenTest, WithoutBothShiftsNothingHappens) {
  host.Type("a");
  QueueEsc();
  const uint32_t changes = Video.Changes;
  RunBossScreen();
  EXPECT_EQ(host.Keys.size(), 2u);
  EXPECT_EQ(Video.Mode, GraphicsMode);
  EXPECT_EQ(Video.Changes, changes);
  EXPECT_EQ(Video.Planes, gamePicture);
  EXPECT_TRUE(host.BossScreenCalls.empty());
}

// The host hears of the editor once it is on the screen, before the first key, and of the game
// once its picture is back; every entry tells it again.
TEST_F(BossScreenTest, TellsTheHostWhileTheEditorIsShown) {
  host.ShiftsHeld = true;
  host.Type("ab");
  QueueEsc();
  RunBossScreen();
  QueueEsc();
  RunBossScreen();
  const std::vector<BossScreenCall> expected = {
      {true, TextMode, 0}, {false, GraphicsMode, 3}, {true, TextMode, 3}, {false, GraphicsMode, 4}};
  EXPECT_EQ(host.BossScreenCalls, expected);
}

TEST_F(BossScreenTest, ShowsTheStoredImageWithTheCursorInTheEditArea) {
  host.ShiftsHeld = true;
  bool looked = false;
  host.onRead = [&looked] {
    if (looked) return;
    looked = true;
    EXPECT_EQ(Video.Mode, TextMode);
    EXPECT_EQ(Video.Text, BossScreen);
    EXPECT_EQ(Video.CursorColumn, 1);
    EXPECT_EQ(Video.CursorRow, 3);
    EXPECT_EQ(Video.CursorStart, 14);
    EXPECT_EQ(Video.CursorEnd, 15);
  };
  QueueEsc();
  RunBossScreen();
  EXPECT_TRUE(looked);
}

TEST_F(BossScreenTest, LeavingBringsTheGameBackInStandardColours) {
  RestoreStandardColours();
  const auto standardColours = Video.ColourRegisters;
  // The grey alternative of a VGA: other palette registers and reloaded colour registers.
  PaletteIndex = 2;
  std::array<uint8_t, 17> other{};
  for (int i = 0; i < 16; ++i) other[i] = static_cast<uint8_t>(i);
  SetPaletteRegisters(other);
  std::array<uint8_t, 48> grey{};
  for (int i = 0; i < 48; ++i) grey[i] = static_cast<uint8_t>(i / 3 * 4);
  LoadColourRegisters(grey);
  SoundOn = true;

  host.ShiftsHeld = true;
  host.Type("ab");
  host.Extended(75);
  QueueEsc();
  RunBossScreen();

  EXPECT_TRUE(host.Keys.empty());
  EXPECT_EQ(Video.Mode, GraphicsMode);
  EXPECT_EQ(Video.DisplayedPage, 0);
  ExpectGamePage(gamePicture);
  EXPECT_EQ(Video.PaletteRegisters, StandardPaletteRegisters);
  EXPECT_EQ(Video.ColourRegisters, standardColours);
  EXPECT_EQ(PaletteIndex, 2);
  EXPECT_TRUE(CurrentKey.empty());
  EXPECT_EQ(LastChar, 27);
  EXPECT_TRUE(host.Tones.empty());
  EXPECT_EQ(Video.CursorStart, CursorHiddenStart);
  // The console is the whole screen again, for the text screens after the game.
  ConsoleGoTo(1, 1);
  EXPECT_EQ(Video.CursorColumn, 0);
  EXPECT_EQ(Video.CursorRow, 0);
}

TEST_F(BossScreenTest, GamePictureIsKeptOnPage1) {
  host.ShiftsHeld = true;
  QueueEsc();
  RunBossScreen();
  for (int p = 0; p < PlaneCount; ++p) {
    for (int i = 0; i < SavedBytes; ++i)
      ASSERT_EQ(Video.Planes[p][PageOffset + i], gamePicture[p][i]) << "plane " << p;
    // Beyond the saved bytes page 1 keeps what it held.
    for (int i = SavedBytes; i < PageOffset; ++i)
      ASSERT_EQ(Video.Planes[p][PageOffset + i], gamePicture[p][PageOffset + i]) << "plane " << p;
  }
}

// An EGA stores the text screen and its character set in the start of planes 0 to 2.
TEST_F(BossScreenTest, PictureComesBackWhenTheTextScreenOverwritesThePlanes) {
  host.ShiftsHeld = true;
  host.onRead = [] {
    if (Video.Mode != TextMode) return;
    for (int p = 0; p < 3; ++p)
      for (int i = 0; i < SavedBytes; ++i) Video.Planes[p][i] = static_cast<uint8_t>(i * 31 + p);
  };
  host.Type("xyz");
  QueueEsc();
  RunBossScreen();
  ExpectGamePage(gamePicture);
}

TEST_F(BossScreenTest, TypedTextAndCursorAreThereOnTheNextEntry) {
  host.ShiftsHeld = true;
  host.Type("Hallo\rx");
  QueueEsc();
  RunBossScreen();
  EXPECT_EQ(BossCursorColumn, 2);
  EXPECT_EQ(BossCursorRow, 2);
  auto charAt = [](int column, int row) { return BossText[(row * 80 + column) * 2]; };
  EXPECT_EQ(charAt(1, 3), 'H');
  EXPECT_EQ(charAt(5, 3), 'o');
  EXPECT_EQ(charAt(1, 4), 'x');
  EXPECT_EQ(charAt(12, 2), '2');  // Line 2
  EXPECT_EQ(charAt(22, 2), '2');  // Col 2

  const auto kept = BossText;
  bool looked = false;
  host.onRead = [&looked, &kept] {
    if (looked) return;
    looked = true;
    EXPECT_EQ(Video.Text, kept);
    EXPECT_EQ(Video.CursorColumn, 2);
    EXPECT_EQ(Video.CursorRow, 4);
  };
  host.Extended(80);
  QueueEsc();
  RunBossScreen();
  EXPECT_TRUE(looked);
  EXPECT_EQ(BossCursorRow, 3);
  ExpectGamePage(gamePicture);

  NewGame();
  EXPECT_EQ(BossText, BossScreen);
  EXPECT_EQ(BossCursorColumn, 1);
  EXPECT_EQ(BossCursorRow, 1);
}

// The editor takes typing: pads do nothing in it, and are the game's again afterwards.
TEST_F(BossScreenTest, PadsRestWhileTheEditorTakesKeys) {
  host.Pads.Context = PadContext::Game;
  host.ShiftsHeld = true;
  host.Type("ab");
  QueueEsc();
  RunBossScreen();
  EXPECT_EQ(host.ReadContexts, std::vector<PadContext>(3, PadContext::None));
  EXPECT_EQ(host.Pads.Context, PadContext::Game);
}

TEST_F(BossScreenTest, ShiftsStillHeldAfterEscShowTheScreenAgain) {
  host.ShiftsHeld = true;
  int textReads = 0;
  host.onRead = [&textReads] { textReads += Video.Mode == TextMode ? 1 : 0; };
  QueueEsc();
  RunBossScreen();
  EXPECT_EQ(Video.Mode, GraphicsMode);
  QueueEsc();
  RunBossScreen();
  EXPECT_EQ(textReads, 2);
  EXPECT_EQ(Video.Mode, GraphicsMode);
  EXPECT_TRUE(CurrentKey.empty());
  ExpectGamePage(gamePicture);
}

}  // namespace
