// The window through the real SDL host on SDL's dummy video driver, whose one display is 1024 x
// 768: the size it opens at and a DUVO_SCALE cut down to it, full screen in whole rows, and
// Ctrl+F12's picture as the window shows it and where it goes from the desktop's menu.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/png_image.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_test_events.h"
#include "hosts/sdl/shown_picture.h"
#include "pc/host.h"
#include "pc/video/screen_picture.h"
#include "pc/video/video.h"
#include "support/in_folder.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// An environment variable as the test found it, given back at its end.
class KeptVariable {
 public:
  explicit KeptVariable(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) value_ = value;
  }
  ~KeptVariable() {
    if (value_) {
      setenv(name_, value_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  KeptVariable(const KeptVariable&) = delete;
  KeptVariable& operator=(const KeptVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

class SdlWindowSize : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dir_ = ScratchDir() / "cwd";
    fs::create_directory(dir_);
    in_.emplace(dir_);
    settings_.Render = RenderPath::Software;  // no GPU probe; the framebuffer can be read back
  }

  void TearDown() override {
    host_.reset();
    in_.reset();
    SetVideoMode(TextMode);
  }

  // The window opens and shows the screen.
  void Open() {
    host_ = MakeSdlHost(settings_);
    ASSERT_FALSE(host_->KeyWaiting());
    ASSERT_NE(Window(), nullptr);
    ShowNow();
  }

  // The host takes its events and presents what changed: a frame is due at the latest after one
  // display refresh.
  void ShowNow() {
    for (int i = 0; i < 5; ++i) {
      usleep(20 * 1000);
      host_->KeyWaiting();
    }
  }

  static SDL_Window* Window() { return HostWindow(); }

  static void Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod,
                  Uint8 repeat = 0) {
    PushKey(type, scancode, sym, mod, repeat);
  }

  void CtrlF12() {
    Key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL);
    Key(SDL_KEYDOWN, SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL);
    Key(SDL_KEYUP, SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL);
    Key(SDL_KEYUP, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);
    host_->KeyWaiting();
  }

  static std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    return files;
  }

  // The only shot in folder, read.
  static RgbImage OnlyShotIn(const fs::path& folder) {
    RgbImage image;
    const std::vector<fs::path> files = FilesIn(folder);
    EXPECT_EQ(files.size(), 1u) << folder;
    if (files.size() == 1) {
      EXPECT_TRUE(ReadPng(files[0], image)) << files[0];
    }
    return image;
  }

  // The window's framebuffer as red, green and blue, like a PNG's pixel.
  static uint32_t ShownPixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(Window());
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, sizeof pixel);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  }

  static void WindowSize(int& w, int& h) { SDL_GetWindowSize(Window(), &w, &h); }

  // Colours that change from pixel to pixel and row to row, so that every mixed edge shows.
  static void GraphicsPattern() {
    SetVideoMode(GraphicsMode);
    for (int plane = 0; plane < 4; ++plane)
      for (int row = 0; row < GraphicsHeight; ++row)
        for (int column = 0; column < BytesPerScanline; ++column)
          Video.Planes[plane][row * BytesPerScanline + column] =
              static_cast<uint8_t>(row * 37 + column * 11 + plane * 85);
    MarkVideoChanged();
  }

  // The shot equals the scaler's picture and the pixels in the window's area.
  static void ExpectShownAt(const RgbImage& shot, int x, int y, int w, int h) {
    ASSERT_EQ(shot.Width, w);
    ASSERT_EQ(shot.Height, h);
    EXPECT_EQ(shot.Rgb, PictureAsShown(PictureOfScreen(Video, 0), w, h).Rgb);
    int differing = 0;
    for (int row = 0; row < h; ++row)
      for (int column = 0; column < w; ++column)
        if (shot.Pixel(column, row) != ShownPixel(x + column, y + row)) ++differing;
    EXPECT_EQ(differing, 0) << "pixels of the shot that the window does not show";
  }

  fs::path dir_;
  std::optional<InFolder> in_;  // where the window writes its screenshots
  Settings settings_;
  std::unique_ptr<Host> host_;
};

TEST_F(SdlWindowSize, OpensAtTheLargestFourThreeWithinNineTenthsOfTheDisplay) {
  GraphicsPattern();
  testing::internal::CaptureStderr();
  Open();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  int w = 0, h = 0;
  WindowSize(w, h);
  EXPECT_EQ(w, 868);
  EXPECT_EQ(h, 651);
}

TEST_F(SdlWindowSize, AScaleThatFitsIsTakenAsAsked) {
  GraphicsPattern();
  settings_.Scale = 1;
  testing::internal::CaptureStderr();
  Open();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  int w = 0, h = 0;
  WindowSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(SdlWindowSize, AScaleLargerThanTheDisplayIsCutDownWithOneLineOnStandardError) {
  GraphicsPattern();
  settings_.Scale = 16;
  testing::internal::CaptureStderr();
  Open();
  const std::string line =
      "duvo: DUVO_SCALE=16 (10240x7680) is larger than the desktop (1024x768 usable); the window "
      "opens at 868x651";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), line + "\n");
  int w = 0, h = 0;
  WindowSize(w, h);
  EXPECT_EQ(w, 868);
  EXPECT_EQ(h, 651);
  // Started from the menu, the player would not see standard error.
  EXPECT_EQ(std::string(SDL_GetWindowTitle(Window())), "DUVO - " + line.substr(6));
}

TEST_F(SdlWindowSize, AShotAsShownHoldsTheWindowsPixelsAtItsSize) {
  GraphicsPattern();
  settings_.Scale = 1;
  settings_.ShotAsShown = true;
  Open();
  CtrlF12();
  ExpectShownAt(OnlyShotIn(dir_), 0, 0, 640, 480);

  // A window made wider than 4:3 shows the area in the middle, and the shot takes the area alone.
  fs::remove(FilesIn(dir_)[0]);
  SDL_SetWindowSize(Window(), 1000, 600);
  ShowNow();
  CtrlF12();
  ExpectShownAt(OnlyShotIn(dir_), 100, 0, 800, 600);
  EXPECT_EQ(ShownPixel(99, 300), 0u);
}

TEST_F(SdlWindowSize, TheNativeShotStaysTheDefault) {
  GraphicsPattern();
  Open();
  CtrlF12();
  const RgbImage shot = OnlyShotIn(dir_);
  EXPECT_EQ(shot.Width, 640);
  EXPECT_EQ(shot.Height, 350);
  EXPECT_EQ(shot.Rgb, PictureOfScreen(Video, 0).Rgb);
}

TEST_F(SdlWindowSize, FullScreenInWholeRowsShowsEachRowTwiceWithBlackAround) {
  GraphicsPattern();
  settings_.Fullscreen = true;
  settings_.WholeRowsFullscreen = true;
  settings_.ShotAsShown = true;
  Open();
  int w = 0, h = 0;
  WindowSize(w, h);
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 768);
  CtrlF12();
  // 768 rows hold two of each of the 350: 700 rows, 933 wide, in the middle.
  ExpectShownAt(OnlyShotIn(dir_), 45, 34, 933, 700);
  for (int row = 0; row < GraphicsHeight; ++row)
    for (int column = 45; column < 45 + 933; column += 31)
      ASSERT_EQ(ShownPixel(column, 34 + 2 * row), ShownPixel(column, 35 + 2 * row)) << row;
  EXPECT_EQ(ShownPixel(500, 33), 0u);
  EXPECT_EQ(ShownPixel(500, 734), 0u);
  EXPECT_EQ(ShownPixel(44, 400), 0u);
  EXPECT_EQ(ShownPixel(978, 400), 0u);

  // The text screen has 400 rows: once each, and what the graphics left around it is gone.
  fs::remove(FilesIn(dir_)[0]);
  SetVideoMode(TextMode);
  SetCursorShape(CursorHiddenStart, 0);
  WriteTextCell(0, 0, 'A', 0x1F);
  ShowNow();
  CtrlF12();
  ExpectShownAt(OnlyShotIn(dir_), 245, 184, 533, 400);
  EXPECT_EQ(ShownPixel(100, 100), 0u);
  EXPECT_EQ(ShownPixel(500, 700), 0u);
}

TEST_F(SdlWindowSize, FullScreenFillsTheHeightByDefault) {
  GraphicsPattern();
  settings_.Fullscreen = true;
  settings_.ShotAsShown = true;
  Open();
  CtrlF12();
  ExpectShownAt(OnlyShotIn(dir_), 0, 0, 1024, 768);
}

// Started from the desktop's menu (DUVO_DIR=xdg), a shot goes where the desktop keeps pictures.
TEST_F(SdlWindowSize, FromTheMenuAShotGoesToThePicturesFolderNamedInTheTitle) {
  const KeptVariable home("HOME");
  const KeptVariable config("XDG_CONFIG_HOME");
  const KeptVariable pictures("XDG_PICTURES_DIR");
  const fs::path homeDir = ScratchDir() / "home";
  fs::create_directories(homeDir / ".config");
  std::ofstream(homeDir / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  setenv("HOME", homeDir.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  GraphicsPattern();
  settings_.UserDataDir = true;
  Open();
  CtrlF12();
  EXPECT_TRUE(FilesIn(dir_).empty()) << "nothing in the current folder";
  const std::vector<fs::path> shots = FilesIn(homeDir / "Bilder");
  ASSERT_EQ(shots.size(), 1u);
  const std::string name = shots[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(duvo-\d{8}-\d{6}\.png)"))) << name;
  EXPECT_EQ(std::string(SDL_GetWindowTitle(Window())), "DUVO - Bildschirmfoto ~/Bilder/" + name);

  // Without the file's line: ~/Pictures, made for the shot.
  fs::remove(homeDir / ".config/user-dirs.dirs");
  CtrlF12();
  ASSERT_EQ(FilesIn(homeDir / "Pictures").size(), 1u);
  const std::string second = FilesIn(homeDir / "Pictures")[0].filename().string();
  EXPECT_EQ(std::string(SDL_GetWindowTitle(Window())),
            "DUVO - Bildschirmfoto ~/Pictures/" + second);
}

}  // namespace
