// The real program with the real SDL host, played with virtual game pads. SDL's virtual joysticks
// live in the process that reads them, so the program runs in this process (a child of the test,
// as it ends through EndProgram), with SDL's dummy video and audio drivers in place of a display
// and a sound card: it runs wherever the tests run.
//
// A script of steps runs inside the program's own polls for keys, before the host looks at its
// events: a step presses buttons of the pads (or keys of the keyboard, as SDL events) and then
// waits until the game's state shows what must have happened, within a budget of virtual time.
// The game's clock is virtual, moved on by its polls and clock reads as in the headless host, so
// that gravity keeps pace with the script however fast the machine runs it; the host's own clock
// (its pacing and the typematic repeat) stays the real one. A watchdog ends a run that hangs.
#pragma once

#include <SDL.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/players.h"
#include "hosts/common/disk_high_score_file.h"
#include "hosts/common/settings.h"
#include "hosts/sdl/sdl_host.h"
#include "pc/clock/virtual_clock.h"
#include "pc/dos/program.h"
#include "pc/dos/random.h"
#include "pc/host.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/video/video.h"
#include "shell/program.h"

namespace pad_play {

constexpr unsigned WallLimitSeconds = 90;
constexpr uint32_t Seed = 7;

// The step that runs, for the reports.
inline const char* CurrentStep = "the start";

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "pad play: %s: %s\n", CurrentStep, what.c_str());
  std::fflush(nullptr);
  std::_Exit(1);
}

inline void OnWatchdog(int) {
  const char head[] = "pad play: the run hung in step: ";
  ssize_t ignored = write(STDERR_FILENO, head, sizeof head - 1);
  ignored = write(STDERR_FILENO, CurrentStep, std::strlen(CurrentStep));
  ignored = write(STDERR_FILENO, "\n", 1);
  (void)ignored;
  std::_Exit(4);
}

// A pad in SDL's standard layout: its buttons are SDL_GameControllerButtons, its first axis the
// left stick's sideways one. Pads with different products are told apart across unplugging.
class VirtualPad {
 public:
  VirtualPad(std::string name, uint16_t product) : name_(std::move(name)), product_(product) {}

  const std::string& Name() const { return name_; }

  void PlugIn() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.vendor_id = 0x1209;  // pid.codes' vendor number for tests
    desc.product_id = product_;
    desc.name = name_.c_str();
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) Fail(std::string("no virtual pad: ") + SDL_GetError());
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) Fail(std::string("cannot open the virtual pad: ") + SDL_GetError());
    instance_ = SDL_JoystickInstanceID(joystick_);
  }

  void PullOut() {
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
  }

  // The change reaches SDL's queue at once, to be handled when the host next looks.
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    SDL_JoystickUpdate();
  }
  void Tap(SDL_GameControllerButton button) {
    Set(button, true);
    Set(button, false);
  }
  void Stick(int16_t x) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickUpdate();
  }

 private:
  std::string name_;
  uint16_t product_;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID instance_ = -1;
};

// The keyboard, as the desktop would send it.
inline void TypeText(const std::string& text) {
  for (const char c : text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = c;
    SDL_PushEvent(&event);
  }
}
inline void PressKey(SDL_Keycode sym, SDL_Scancode scancode) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = scancode;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

inline std::string WindowTitle() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return SDL_GetWindowTitle(window);
  return {};
}

struct Step {
  std::string Name;
  // Called at every poll of the program until it answers true.
  std::function<bool()> poll;
  int64_t BudgetMs;
};

// The SDL host with the script run in its polls and a virtual clock.
class DrivenHost : public DiskHost {
 public:
  explicit DrivenHost(std::unique_ptr<Host> inner) : inner_(std::move(inner)) {
    clock_.Start(Date{2024, 6, 1}, 12 * 3600 * 1000);
  }

  void Add(Step step) { steps_.push_back(std::move(step)); }
  // The last step ends the program itself (a key that leaves it); the run is then complete.
  void EndsTheProgram() { lastEnds_ = true; }

  // What the game last told the pads, and the keys it has taken.
  PadTargets Pads;
  int64_t KeysRead = 0;
  int64_t NowMs() const { return clock_.Ms; }

  bool KeyWaiting() override {
    Drive();
    const bool waiting = inner_->KeyWaiting();
    if (!waiting) clock_.Tick();
    return waiting;
  }
  uint8_t ReadKey() override {
    while (!KeyWaiting()) {
    }
    ++KeysRead;
    return inner_->ReadKey();
  }
  bool BothShiftsHeld() override { return inner_->BothShiftsHeld(); }
  bool InsertToggle() override { return inner_->InsertToggle(); }
  TimeOfDay GetTimeOfDay() override {
    clock_.Tick();
    return clock_.TimeOfDayNow();
  }
  Date GetDate() override { return clock_.Today(); }
  void ToneOn(int hz) override { inner_->ToneOn(hz); }
  void ToneOff() override { inner_->ToneOff(); }
  void Bell() override { inner_->Bell(); }
  int64_t FreeMemory() override { return inner_->FreeMemory(); }
  void SetPadTargets(const PadTargets& targets) override {
    Pads = targets;
    inner_->SetPadTargets(targets);
  }
  void Shutdown() override {
    // Ended by the last step, or by what it pressed.
    const bool last = next_ == steps_.size() || (next_ + 1 == steps_.size() && begun_);
    const bool complete = last && lastEnds_;
    if (!complete) Fail("the program ended before the script did");
    std::fprintf(stderr, "pad play: all %zu steps done\n", steps_.size());
    inner_->Shutdown();
  }

 private:
  void Drive() {
    if (next_ >= steps_.size()) return;
    Step& step = steps_[next_];
    if (!begun_) {
      begun_ = true;
      beganMs_ = clock_.Ms;
      CurrentStep = step.Name.c_str();
    }
    if (step.poll()) {
      std::fprintf(stderr, "pad play: %s (at %lld ms)\n", step.Name.c_str(),
                   static_cast<long long>(clock_.Ms));
      ++next_;
      begun_ = false;
      return;
    }
    if (clock_.Ms - beganMs_ > step.BudgetMs)
      Fail("not so after " + std::to_string(step.BudgetMs) + " ms of game time");
  }

  std::unique_ptr<Host> inner_;
  VirtualClock clock_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool begun_ = false;
  int64_t beganMs_ = 0;
  bool lastEnds_ = false;
};

// Runs the program in dir with the script that script adds to the host; never returns. Standard
// output goes to dir/stdout.
[[noreturn]] inline void Run(const std::filesystem::path& dir,
                             const std::function<void(DrivenHost&)>& script) {
  if (chdir(dir.c_str()) != 0) Fail("cannot enter " + dir.string());
  if (std::freopen("stdout", "w", stdout) == nullptr) Fail("cannot write stdout");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The dummy display never gives the window the keyboard, and SDL drops a pad's presses while
  // no window of the program has it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // The pads can be plugged in before the host starts SDL's controllers.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0)
    Fail(std::string("no joysticks: ") + SDL_GetError());
  Settings settings;
  settings.Render = RenderPath::Software;
  settings.Volume = 0;
  // Lives until the process ends, as the program's own host does.
  DrivenHost* host = new DrivenHost(MakeSdlHost(settings));
  script(*host);
  SetFixedSeed(Seed);
  Video.VgaPresent = true;
  SetProgramArguments({});
  SetHost(host);
  signal(SIGALRM, OnWatchdog);
  alarm(WallLimitSeconds);
  RunProgram();
}

}  // namespace pad_play
