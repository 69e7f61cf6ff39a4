// The Pause key and a window left through the real SDL host, on SDL's dummy video driver and its
// disk audio driver, which writes what the speaker plays into a file: no display and no sound card
// are needed. The events are made up as a desktop would send them; those that come while the game's
// call is held come from another thread, later, as a player's would.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_test_events.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int SamplesPerMs = 44;  // of the speaker's 44100 a second

class SdlHostPause : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", Played().c_str(), 1);
  }

  void Start(bool focusPause = true) {
    Settings settings;
    settings.Render = RenderPath::Software;  // no GPU probe
    settings.Scale = 1;
    settings.FocusPause = focusPause;
    host_ = MakeSdlHost(settings);
    SetVideoMode(GraphicsMode);
    ASSERT_FALSE(host_->KeyWaiting());  // the window opens, and the speaker with it
    for (Uint32 id = 1; id < 16 && window_ == nullptr; ++id) window_ = SDL_GetWindowFromID(id);
    ASSERT_NE(window_, nullptr);
  }

  void TearDown() override {
    if (later_.joinable()) later_.join();
    host_.reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    SetVideoMode(TextMode);
  }

  static fs::path Played() { return ScratchDir() / "played.raw"; }
  std::string Title() const { return SDL_GetWindowTitle(window_); }

  void Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) const {
    PushKey(type, scancode, sym, mod);
  }

  // A press and a release, with the text a desktop sends for a character key.
  void Press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
             const char* text = nullptr) const {
    Key(SDL_KEYDOWN, scancode, sym, mod);
    if (text != nullptr) {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      event.text.windowID = SDL_GetWindowID(window_);
      SDL_strlcpy(event.text.text, text, sizeof event.text.text);
      EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    Key(SDL_KEYUP, scancode, sym, mod);
  }
  void PressLetter(char c) const {
    const char text[2] = {c, 0};
    Press(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')), c, KMOD_NONE, text);
  }

  void Window(Uint8 what) const {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window_);
    event.window.event = what;
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  // Steps run one after another on another thread, each after its pause in milliseconds.
  void Later(std::vector<std::pair<int, std::function<void()>>> steps) {
    later_ = std::thread([steps = std::move(steps)] {
      for (const auto& [ms, step] : steps) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        step();
      }
    });
  }

  // How long the game's next poll took to come back, in milliseconds, and what it found.
  int64_t HeldPollMs(bool& found) {
    const Clock::time_point start = Clock::now();
    found = host_->KeyWaiting();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  }

  // The game polls for ms milliseconds, as its loop does; what it gets comes back.
  std::vector<uint8_t> GameRunsFor(int ms) {
    std::vector<uint8_t> keys;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      while (host_->KeyWaiting()) keys.push_back(host_->ReadKey());
      usleep(2000);
    }
    return keys;
  }

  int Hundredths() {
    const TimeOfDay t = host_->GetTimeOfDay();
    return ((t.Hour * 60 + t.Minute) * 60 + t.Second) * 100 + t.Hundredths;
  }

  // The silent stretches of what the disk driver wrote between the first and the last sound, in
  // samples, once the host is gone and the file closed.
  std::vector<int64_t> SilencesWhileSounding() {
    if (later_.joinable()) later_.join();
    host_.reset();
    std::ifstream file(Played(), std::ios::binary);
    std::vector<int64_t> silences;
    int64_t run = 0;
    bool sounded = false;
    for (int16_t sample; file.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
      if (sample == 0) {
        ++run;
        continue;
      }
      if (sounded && run > 0) silences.push_back(run);
      sounded = true;
      run = 0;
    }
    return silences;
  }

  static int64_t Longest(const std::vector<int64_t>& runs) {
    int64_t longest = 0;
    for (const int64_t run : runs) longest = std::max(longest, run);
    return longest;
  }

  std::unique_ptr<Host> host_;
  SDL_Window* window_ = nullptr;
  std::thread later_;
  std::string titleWhilePaused_;
};

// Pause and Ctrl+Num Lock: the game's call does not come back while Shift and Num Lock are
// pressed, nor before the next key, which it never gets; the clock and the tone run on.
TEST_F(SdlHostPause, ThePauseKeyHoldsTheGamesCallWhileTheClockAndTheToneRunOn) {
  const struct {
    const char* Name;
    SDL_Scancode Scancode;
    SDL_Keycode Sym;
    Uint16 Mod;
  } pauses[] = {
      {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE},
      {"Ctrl+Num Lock", SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_LCTRL},
  };
  Start();
  host_->ToneOn(440);
  for (const auto& p : pauses) {
    EXPECT_EQ(GameRunsFor(100), std::vector<uint8_t>{}) << p.Name;
    const int before = Hundredths();
    Press(p.Scancode, p.Sym, p.Mod);
    Later({{300,
            [&] {
              titleWhilePaused_ = Title();
              Press(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
              Press(SDL_SCANCODE_NUMLOCKCLEAR, SDLK_NUMLOCKCLEAR, KMOD_NUM);
            }},
           {300, [&] { PressLetter('x'); }},
           {500, [&] { PressLetter('y'); }}});
    bool found = true;
    const int64_t held = HeldPollMs(found);
    EXPECT_GE(held, 550) << p.Name;
    EXPECT_LT(held, 1000) << p.Name << ": the key ended the pause";
    EXPECT_FALSE(found) << p.Name << ": the key that ended the pause is thrown away";
    // The PC's clock reads in ticks of 5.49 hundredths, so over the 550 ms held at least the
    // reading has moved on by ten ticks: 54 or 55 hundredths, as the tick falls.
    EXPECT_GE(Hundredths() - before, 54) << p.Name << ": the clock ran on";
    EXPECT_EQ(GameRunsFor(800), std::vector<uint8_t>{'y'}) << p.Name;
    later_.join();
    EXPECT_EQ(titleWhilePaused_.rfind("DUVO - Pause (eine Taste: weiter) - ", 0), 0u)
        << p.Name << ": " << titleWhilePaused_;
    EXPECT_EQ(Title().find("Pause"), std::string::npos) << p.Name << ": " << Title();
  }
  host_->ToneOff();
  GameRunsFor(100);
  EXPECT_LT(Longest(SilencesWhileSounding()), 20 * SamplesPerMs) << "the tone sounded on";
}

// Focus lost or minimised: the same hold, silent; once the window is back, the next key ends it
// and is thrown away, and the tone sounds again.
TEST_F(SdlHostPause, LeavingTheWindowHoldsTheGameSilentUntilAKeyOnceItIsBack) {
  const struct {
    const char* Name;
    Uint8 Left;
    Uint8 Back;
  } ways[] = {
      {"focus lost", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
  };
  Start();
  host_->ToneOn(440);
  for (const auto& way : ways) {
    EXPECT_EQ(GameRunsFor(100), std::vector<uint8_t>{}) << way.Name;
    Window(way.Left);
    Later({{300, [&] { Window(way.Back); }},
           {200,
            [&] {
              titleWhilePaused_ = Title();
              PressLetter('x');
            }},
           {500, [&] { PressLetter('y'); }}});
    bool found = true;
    const int64_t held = HeldPollMs(found);
    EXPECT_GE(held, 450) << way.Name;
    EXPECT_LT(held, 900) << way.Name;
    EXPECT_FALSE(found) << way.Name;
    EXPECT_EQ(GameRunsFor(800), std::vector<uint8_t>{'y'}) << way.Name;
    later_.join();
    EXPECT_EQ(titleWhilePaused_.rfind("DUVO - Pause (eine Taste: weiter) - ", 0), 0u)
        << way.Name << ": " << titleWhilePaused_;
  }
  host_->ToneOff();
  GameRunsFor(100);
  const std::vector<int64_t> silences = SilencesWhileSounding();
  int64_t long_ones = 0;
  for (const int64_t run : silences) long_ones += run >= 400 * SamplesPerMs ? 1 : 0;
  EXPECT_EQ(long_ones, 2) << "silent while each hold lasted, sounding again after it";
}

TEST_F(SdlHostPause, WithTheSettingOffTheGamePlaysOnWhileTheWindowIsLeft) {
  Start(false);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(GameRunsFor(100), std::vector<uint8_t>{});
  PressLetter('x');
  EXPECT_EQ(GameRunsFor(100), std::vector<uint8_t>{'x'});
  EXPECT_EQ(Title().find("Pause"), std::string::npos) << Title();
}

}  // namespace
