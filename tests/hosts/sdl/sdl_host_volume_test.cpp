// The window's volume keys through the real SDL host, on SDL's dummy video driver and its disk
// audio driver, which writes what the speaker plays into a file: no display and no sound card are
// needed. The key events are made up as a desktop would send them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_test_events.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The speaker's square wave at full volume, and so at a volume of v: 8192 * v / 100.
constexpr int16_t AtFifty = 4096;
constexpr int16_t AtSixty = 4915;
constexpr int16_t AtThirty = 2457;

class SdlHostVolume : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Played().c_str(), 1);
    Settings settings;
    settings.Render = RenderPath::Software;  // no GPU probe
    settings.Scale = 1;
    settings.Volume = 50;
    host_ = MakeSdlHost(settings);
    SetVideoMode(GraphicsMode);
    ASSERT_FALSE(host_->KeyWaiting());  // the window opens, and the speaker with it
    ASSERT_NE(Window(), nullptr);
  }

  void TearDown() override {
    host_.reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    SetVideoMode(TextMode);
  }

  static fs::path Played() { return ScratchDir() / "played.raw"; }

  static SDL_Window* Window() { return HostWindow(); }

  static std::string Title() { return SDL_GetWindowTitle(Window()); }

  static void Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod,
                  Uint8 repeat = 0) {
    PushKey(type, scancode, sym, mod, repeat);
  }

  // The text a desktop sends after a key's press, Alt or not.
  static void Text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(Window());
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  // The left Alt held, the key pressed (and repeated by the desktop while held) with its text,
  // both let go.
  static void WithAlt(SDL_Scancode scancode, SDL_Keycode sym, const char* text, int repeats) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    for (int i = 0; i <= repeats; ++i) {
      Key(SDL_KEYDOWN, scancode, sym, KMOD_LALT, static_cast<Uint8>(i > 0));
      Text(text);
    }
    Key(SDL_KEYUP, scancode, sym, KMOD_LALT);
    Key(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_NONE);
  }
  static void AltPlus(int repeats = 0) {
    WithAlt(SDL_SCANCODE_RIGHTBRACKET, SDLK_PLUS, "+", repeats);
  }
  static void AltMinus() { WithAlt(SDL_SCANCODE_MINUS, SDLK_MINUS, "-", 0); }

  // The game polls for ms milliseconds, as its loop does; what it gets comes back.
  std::vector<uint8_t> GameRunsFor(int ms) {
    std::vector<uint8_t> keys;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      while (host_->KeyWaiting()) keys.push_back(host_->ReadKey());
      usleep(2000);
    }
    return keys;
  }

  // The samples the disk driver wrote, once the host is gone and the file closed.
  std::vector<int16_t> Samples() {
    host_.reset();
    std::ifstream file(Played(), std::ios::binary);
    std::vector<int16_t> samples;
    for (int16_t sample; file.read(reinterpret_cast<char*>(&sample), sizeof sample);)
      samples.push_back(sample);
    return samples;
  }

  std::unique_ptr<Host> host_;
};

TEST_F(SdlHostVolume, AltPlusAndAltMinusChangeTheSoundingToneShowTheVolumeAndNeverReachTheGame) {
  host_->ToneOn(440);
  EXPECT_EQ(GameRunsFor(300), std::vector<uint8_t>{});
  AltPlus();
  EXPECT_EQ(GameRunsFor(300), std::vector<uint8_t>{}) << "the game never sees the key";
  EXPECT_EQ(Title(), "DUVO - Lautstaerke 60 %");
  AltMinus();
  AltMinus();
  AltMinus();
  EXPECT_EQ(GameRunsFor(300), std::vector<uint8_t>{});
  EXPECT_EQ(Title(), "DUVO - Lautstaerke 30 %");
  host_->ToneOff();
  GameRunsFor(100);

  const std::vector<int16_t> samples = Samples();
  // The levels the wave took, in the order they came.
  std::vector<int16_t> levels;
  for (const int16_t sample : samples) {
    const int16_t level = static_cast<int16_t>(std::abs(sample));
    if (level != 0 && (levels.empty() || levels.back() != level)) levels.push_back(level);
  }
  ASSERT_GE(levels.size(), 3u) << samples.size() << " samples";
  EXPECT_EQ(levels.front(), AtFifty) << "DUVO_VOLUME's volume first";
  EXPECT_EQ(levels.back(), AtThirty);
  const auto sixty = std::find(levels.begin(), levels.end(), AtSixty);
  EXPECT_NE(sixty, levels.end()) << "the tone that sounded grew louder";
  EXPECT_EQ(std::find(levels.begin(), sixty, AtThirty), sixty) << "60 came before 30";
}

// A held key goes on as the desktop repeats it, and the volume stays between silence and full.
TEST_F(SdlHostVolume, AHeldKeyStepsOnAndTheVolumeStaysWithinItsEnds) {
  AltPlus(2);
  EXPECT_EQ(GameRunsFor(50), std::vector<uint8_t>{});
  EXPECT_EQ(Title(), "DUVO - Lautstaerke 80 %");
  AltPlus(5);
  EXPECT_EQ(GameRunsFor(50), std::vector<uint8_t>{});
  EXPECT_EQ(Title(), "DUVO - Lautstaerke 100 %");
  for (int i = 0; i < 12; ++i) AltMinus();
  EXPECT_EQ(GameRunsFor(600), std::vector<uint8_t>{}) << "no typematic repeat reaches it either";
  EXPECT_EQ(Title(), "DUVO - Lautstaerke 0 %");
  // The keys without Alt are the game's again.
  Key(SDL_KEYDOWN, SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE);
  Text("-");
  Key(SDL_KEYUP, SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE);
  const std::vector<uint8_t> keys = GameRunsFor(50);
  EXPECT_EQ(keys, std::vector<uint8_t>{'-'});
}

}  // namespace
