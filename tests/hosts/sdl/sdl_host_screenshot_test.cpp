// Ctrl+F12 and the notices in the title through the real SDL host, on SDL's dummy video driver: no
// display is needed. The key events are made up as a desktop would send them; the host takes them
// in its own polls.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_test_events.h"
#include "pc/dos/program.h"
#include "pc/host.h"
#include "pc/keyboard/pc_keys.h"
#include "pc/video/screen_picture.h"
#include "pc/video/video.h"
#include "support/in_folder.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::regex ShotName(R"(duvo-\d{8}-\d{6}(-\d+)?\.png)");

class SdlHostScreenshot : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = ScratchDir() / "cwd";
    fs::create_directory(dir_);
    in_.emplace(dir_);
    ClearNotedFailure();
    Settings settings;
    settings.Render = RenderPath::Software;  // no GPU probe
    settings.Scale = 1;
    host_ = MakeSdlHost(settings);
  }

  void TearDown() override {
    host_.reset();
    in_.reset();
    SetVideoMode(TextMode);
  }

  // The window opens and shows the screen.
  void Open() {
    ASSERT_FALSE(host_->KeyWaiting());
    ASSERT_NE(Window(), nullptr);
  }

  static SDL_Window* Window() { return HostWindow(); }

  static void Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod,
                  Uint8 repeat = 0) {
    PushKey(type, scancode, sym, mod, repeat);
  }

  // Ctrl+F12 pressed, held until the desktop repeats it, and let go, as one hand does it.
  static void CtrlF12() {
    Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    Key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL);
    Key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL, 1);
    Key(SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL);
    Key(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);
  }

  std::vector<uint8_t> KeysTheGameGets() {
    std::vector<uint8_t> keys;
    while (host_->KeyWaiting()) keys.push_back(host_->ReadKey());
    return keys;
  }

  std::vector<std::string> Shots() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path dir_;
  std::optional<InFolder> in_;  // where the window writes its screenshots
  std::unique_ptr<Host> host_;
};

TEST_F(SdlHostScreenshot, CtrlF12WritesTheScreenAtItsOwnSizeAndTheGameNeverSeesIt) {
  SetVideoMode(GraphicsMode);
  // A red bar on the top left and a grey column on the right: a picture cut, turned or with its
  // channels swapped does not match.
  for (int plane : {2})
    for (int row = 0; row < 10; ++row) Video.Planes[plane][row * BytesPerScanline] = 0xFF;
  for (int row = 0; row < GraphicsHeight; ++row)
    for (int plane = 0; plane < 3; ++plane) Video.Planes[plane][row * BytesPerScanline + 79] = 1;
  MarkVideoChanged();
  Open();
  CtrlF12();
  EXPECT_EQ(KeysTheGameGets(), std::vector<uint8_t>{});
  usleep(600 * 1000);  // past the typematic's delay
  EXPECT_EQ(KeysTheGameGets(), std::vector<uint8_t>{}) << "no repeat of the key either";

  const std::vector<std::string> shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(std::regex_match(shots[0], ShotName)) << shots[0];
  RgbImage image;
  ASSERT_TRUE(ReadPng(dir_ / shots[0], image));
  ASSERT_EQ(image.Width, 640);
  ASSERT_EQ(image.Height, 350);
  EXPECT_EQ(image.Pixel(0, 0), 0xAA0000u);
  EXPECT_EQ(image.Pixel(7, 9), 0xAA0000u);
  EXPECT_EQ(image.Pixel(0, 10), 0x000000u);
  EXPECT_EQ(image.Pixel(639, 349), 0xAAAAAAu);
  EXPECT_EQ(image.Rgb, PictureOfScreen(Video, 0).Rgb);
  EXPECT_EQ(std::string(SDL_GetWindowTitle(Window())), "DUVO - Bildschirmfoto " + shots[0]);
}

TEST_F(SdlHostScreenshot, TheTextScreenIsTakenAtItsOwnSizeAndASecondShotGetsANameOfItsOwn) {
  SetVideoMode(TextMode);
  SetCursorShape(CursorHiddenStart, 0);  // nothing that blinks
  WriteTextCell(0, 0, 'A', 0x1F);
  Open();
  CtrlF12();
  CtrlF12();
  EXPECT_EQ(KeysTheGameGets(), std::vector<uint8_t>{});
  const std::vector<std::string> shots = Shots();
  ASSERT_EQ(shots.size(), 2u);
  for (const std::string& name : shots) {
    EXPECT_TRUE(std::regex_match(name, ShotName)) << name;
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir_ / name, image));
    EXPECT_EQ(image.Width, 720);
    EXPECT_EQ(image.Height, 400);
    EXPECT_EQ(image.Rgb, PictureOfScreen(Video, 0).Rgb);
  }
}

// A player who started the game from the desktop's menu sees no standard error: the title says it.
TEST_F(SdlHostScreenshot,
       AShotThatCannotBeWrittenIsOneLineOnStandardErrorAndInTheTitleAndTheGameGoesOn) {
  SetVideoMode(GraphicsMode);
  Open();
  fs::remove(dir_);  // the current directory is gone
  testing::internal::CaptureStderr();
  CtrlF12();
  EXPECT_EQ(KeysTheGameGets(), std::vector<uint8_t>{});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(std::regex_match(
      err,
      std::regex(
          R"(duvo: cannot write screenshot duvo-\d{8}-\d{6}\.png: No such file or directory\n)")))
      << err;
  EXPECT_EQ(NotedFailure(), ExitStatus::Ok) << "a screenshot is not the game's output";
  const std::string title = SDL_GetWindowTitle(Window());
  EXPECT_TRUE(std::regex_match(
      title,
      std::regex(
          R"(DUVO - cannot write screenshot duvo-\d{8}-\d{6}\.png: No such file or directory)")))
      << title;
  Key(SDL_KEYDOWN, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
  Key(SDL_KEYUP, SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
  EXPECT_EQ(KeysTheGameGets(), (std::vector<uint8_t>{0, ScanF1}));
}

// What the game told standard error stands in the window's title, in place of the window's keys;
// one that comes before the window opens is there when it opens.
TEST_F(SdlHostScreenshot, ANoticeOfTheGameStandsInTheTitle) {
  SetVideoMode(GraphicsMode);
  host_->Notice("duvo: cannot save the high scores in dhigh.duv: rename failed: No space\n");
  Open();
  EXPECT_EQ(std::string(SDL_GetWindowTitle(Window())),
            "DUVO - cannot save the high scores in dhigh.duv: rename failed: No space");
  host_->Notice("duvo: the high-score file dhigh.duv cannot be read; it is kept as dhigh.duv.bak");
  EXPECT_EQ(std::string(SDL_GetWindowTitle(Window())),
            "DUVO - the high-score file dhigh.duv cannot be read; it is kept as dhigh.duv.bak");
}

}  // namespace
