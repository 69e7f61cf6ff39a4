// The boss screen in the real SDL host, on SDL's dummy video driver: the window's title is the
// editor's while the game's boss screen is shown and the game's again once it has gone. The keys
// are made up as a desktop would send them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/players.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_test_events.h"
#include "hosts/sdl/title_texts.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "screens/boss_screen.h"
#include "text/console.h"
#include "text/text_writer.h"

namespace {

SDL_Window* Window() {
  return HostWindow();
}

std::string Title() {
  SDL_Window* window = Window();
  return window == nullptr ? std::string() : SDL_GetWindowTitle(window);
}

// The SDL host as the game sees it, with both Shift keys held (pushed events do not reach SDL's
// key state, which the host reads them from), and the window's title as it read at each key the
// game took.
class HeldShifts : public Host {
 public:
  explicit HeldShifts(Host& sdl) : sdl_(sdl) {}
  std::vector<std::string> TitlesAtKeys;

  bool KeyWaiting() override { return sdl_.KeyWaiting(); }
  uint8_t ReadKey() override {
    const uint8_t key = sdl_.ReadKey();
    TitlesAtKeys.push_back(Title());
    return key;
  }
  bool BothShiftsHeld() override { return true; }
  bool InsertToggle() override { return sdl_.InsertToggle(); }
  TimeOfDay GetTimeOfDay() override { return sdl_.GetTimeOfDay(); }
  Date GetDate() override { return sdl_.GetDate(); }
  void ToneOn(int hz) override { sdl_.ToneOn(hz); }
  void ToneOff() override { sdl_.ToneOff(); }
  void Bell() override { sdl_.Bell(); }
  int64_t FreeMemory() override { return sdl_.FreeMemory(); }
  void Shutdown() override { sdl_.Shutdown(); }
  std::string ResolveHighScoreFile(const std::string& name) override {
    return sdl_.ResolveHighScoreFile(name);
  }
  HighScoreFileRead ReadHighScoreFile(const std::string& path) override {
    return sdl_.ReadHighScoreFile(path);
  }
  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) override {
    return sdl_.LockHighScoreFile(path);
  }
  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& replacement) override {
    return sdl_.ReplaceHighScoreFile(replacement);
  }
  void Notice(const std::string& text) override { sdl_.Notice(text); }
  void BossScreenShown(bool shown) override { sdl_.BossScreenShown(shown); }

 private:
  Host& sdl_;
};

void Key(SDL_Scancode scancode, SDL_Keycode sym) {
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) PushKey(type, scancode, sym);
}

bool NamesTheGame(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text.find("duvo") != std::string::npos;
}

TEST(SdlHostBossScreen, TheTitleIsTheEditorsWhileTheBossScreenIsShown) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Settings settings;
  settings.Render = RenderPath::Software;  // no GPU probe
  settings.Scale = 1;
  std::unique_ptr<Host> sdl = MakeSdlHost(settings);
  HeldShifts host(*sdl);
  SetHost(&host);
  InitTextWriter();
  ResetConsole();
  NewGame();
  SetVideoMode(GraphicsMode);
  ASSERT_FALSE(host.KeyWaiting());  // the window opens
  ASSERT_NE(Window(), nullptr);
  const std::string gameTitle = Title();
  ASSERT_TRUE(NamesTheGame(gameTitle)) << gameTitle;

  Key(SDL_SCANCODE_F1, SDLK_F1);
  Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  RunBossScreen();

  // F1 is an extended key: its character and its scan code, then Esc.
  EXPECT_EQ(host.TitlesAtKeys, std::vector<std::string>(3, BossScreenTitle));
  for (const std::string& title : host.TitlesAtKeys) EXPECT_FALSE(NamesTheGame(title)) << title;
  EXPECT_EQ(Title(), gameTitle);

  SetHost(nullptr);
  sdl.reset();
  SetVideoMode(TextMode);
}

}  // namespace
