#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/present.h"
#include "platform/process.h"
#include "platform/quiet_stderr.h"
#include "platform/sdl/desktop_events.h"
#include "platform/sdl/pc_keyboard.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/video.h"

namespace {

constexpr int BellHz = 896;
constexpr int64_t BellMs = 250;
constexpr int64_t NsPerMs = 1000000;
// Polls that find no key closer together than this are the game's polling loop. It is paced to one
// pass in this time, waiting on events so that a key still ends the wait at once: the loop does not
// spin a core, and the line-clear chirp, one note per pass, lasts long enough to be heard.
constexpr int64_t PassPaceNs = 5 * NsPerMs;
// A polling loop that has seen no key and no change of the screen for this long is idle.
constexpr int64_t IdleAfterNs = 250 * NsPerMs;
constexpr int64_t IdlePollWaitMs = 10;
// Clock reads in a row without a key poll: beyond this the program is busy waiting on the clock.
constexpr int BusyClockReads = 50;
// ReadKey's longest wait when nothing else is due; any event ends it at once.
constexpr int64_t IdleWaitMs = 50;
constexpr int64_t MaxFreeMemory = 2147483647;
// The desktop's events are fetched at most this often; the game polls far more often than that.
constexpr int64_t PumpIntervalNs = 2000000;
constexpr int64_t ShortestWaitNs = 100000;

// Keys of the keypad that are cursor keys without Num Lock.
std::optional<KeyKind> KeypadCursorKind(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_7:
      return KeyKind::Home;
    case SDL_SCANCODE_KP_8:
      return KeyKind::Up;
    case SDL_SCANCODE_KP_9:
      return KeyKind::PageUp;
    case SDL_SCANCODE_KP_4:
      return KeyKind::Left;
    case SDL_SCANCODE_KP_5:
      return KeyKind::Centre;
    case SDL_SCANCODE_KP_6:
      return KeyKind::Right;
    case SDL_SCANCODE_KP_1:
      return KeyKind::End;
    case SDL_SCANCODE_KP_2:
      return KeyKind::Down;
    case SDL_SCANCODE_KP_3:
      return KeyKind::PageDown;
    case SDL_SCANCODE_KP_0:
      return KeyKind::Insert;
    case SDL_SCANCODE_KP_PERIOD:
      return KeyKind::Delete;
    default:
      return std::nullopt;
  }
}

KeyKind KindOf(const SDL_Keysym& key, bool numLock, int& number) {
  number = 0;
  switch (key.scancode) {
    case SDL_SCANCODE_KP_ENTER:
      return KeyKind::KeypadEnter;
    case SDL_SCANCODE_KP_MULTIPLY:
      return KeyKind::KeypadStar;
    case SDL_SCANCODE_KP_MINUS:
      return KeyKind::KeypadMinus;
    case SDL_SCANCODE_KP_DIVIDE:
      return KeyKind::KeypadSlash;
    case SDL_SCANCODE_KP_PLUS:
      return KeyKind::KeypadPlus;
    default:
      break;
  }
  if (const std::optional<KeyKind> cursor = KeypadCursorKind(key.scancode)) {
    // Shift turns Num Lock round for the keypad, as on the PC; with Num Lock its digits are text.
    return numLock ? KeyKind::Other : *cursor;
  }
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    number = static_cast<int>(sym - SDLK_F1) + 1;
    return KeyKind::Function;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    number = static_cast<int>(sym - SDLK_a);
    return KeyKind::Letter;
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    number = static_cast<int>(sym - SDLK_0);
    return KeyKind::Digit;
  }
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
      return KeyKind::Enter;
    case SDLK_ESCAPE:
      return KeyKind::Escape;
    case SDLK_TAB:
      return KeyKind::Tab;
    case SDLK_BACKSPACE:
      return KeyKind::Backspace;
    case SDLK_HOME:
      return KeyKind::Home;
    case SDLK_UP:
      return KeyKind::Up;
    case SDLK_PAGEUP:
      return KeyKind::PageUp;
    case SDLK_LEFT:
      return KeyKind::Left;
    case SDLK_RIGHT:
      return KeyKind::Right;
    case SDLK_END:
      return KeyKind::End;
    case SDLK_DOWN:
      return KeyKind::Down;
    case SDLK_PAGEDOWN:
      return KeyKind::PageDown;
    case SDLK_INSERT:
      return KeyKind::Insert;
    case SDLK_DELETE:
      return KeyKind::Delete;
    case SDLK_MINUS:
      return KeyKind::Minus;
    case SDLK_EQUALS:
      return KeyKind::Equals;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return KeyKind::Modifier;
    default:
      break;
  }
  // A layout without Latin letters still has the letter keys for Ctrl and Alt.
  if (sym >= 128 && key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
    number = static_cast<int>(key.scancode - SDL_SCANCODE_A);
    return KeyKind::Letter;
  }
  return KeyKind::Other;
}

KeyStroke StrokeOf(const SDL_Keysym& key) {
  const Uint16 mod = key.mod;
  KeyStroke stroke;
  stroke.shift = (mod & KMOD_SHIFT) != 0;
  // The right Alt key is AltGr on most layouts: its combinations are characters, left to the
  // text events (on some desktops AltGr also reports Ctrl).
  const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  stroke.ctrl = !altGr && (mod & KMOD_CTRL) != 0;
  stroke.alt = !altGr && (mod & KMOD_LALT) != 0;
  const bool numLock = ((mod & KMOD_NUM) != 0) != stroke.shift;
  stroke.kind = KindOf(key, numLock, stroke.number);
  return stroke;
}

int64_t KeyIdOf(const SDL_Keysym& key) {
  return key.scancode != SDL_SCANCODE_UNKNOWN ? int64_t{key.scancode}
                                              : (int64_t{1} << 32) | static_cast<uint32_t>(key.sym);
}

int64_t ReadMemAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  int64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> name >> kilobytes) {
    std::getline(meminfo, unit);
    if (name == "MemAvailable:") return std::min(kilobytes * 1024, MaxFreeMemory);
  }
  return 0;
}

class SdlHost : public Host {
 public:
  explicit SdlHost(const Settings& settings)
      : settings_(settings), speaker_(settings.volume), originNs_(SteadyNowNs()) {}

  ~SdlHost() override { Shutdown(); }

  bool KeyWaiting() override {
    Start();
    clockReads_ = 0;
    const int64_t now = SteadyNowNs();
    if (Video.changes != idleChanges_) {
      idleChanges_ = Video.changes;
      idleSinceNs_ = now;
    }
    if (lastEmptyPollNs_ && now - *lastEmptyPollNs_ < PassPaceNs) {
      // A loop that only waits for a key on a still screen may sleep longer: any event ends the
      // wait at once, so keys are not delayed.
      const int64_t pace = now - idleSinceNs_ >= IdleAfterNs
                               ? IdlePollWaitMs * NsPerMs
                               : PassPaceNs - (now - *lastEmptyPollNs_);
      WaitForEvents(std::min(pace, IdleWaitFor()));
    }
    Service();
    if (keys_.Waiting()) {
      lastEmptyPollNs_.reset();
      idleSinceNs_ = SteadyNowNs();
      return true;
    }
    lastEmptyPollNs_ = SteadyNowNs();
    return false;
  }

  uint8_t ReadKey() override {
    Start();
    clockReads_ = 0;
    lastEmptyPollNs_.reset();
    for (;;) {
      Service();
      if (keys_.Waiting()) return keys_.Read();
      WaitForEvents(IdleWaitFor());
    }
  }

  bool BothShiftsHeld() override {
    if (!started_) {
      if (!IsGraphicsMode()) return false;
      Start();
    }
    Service();
    // Straight from the key state: the modifier state can go stale while both are held.
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    return state[SDL_SCANCODE_LSHIFT] != 0 && state[SDL_SCANCODE_RSHIFT] != 0;
  }

  bool InsertToggle() override {
    StartInGraphics();
    return insert_;
  }

  TimeOfDay GetTimeOfDay() override {
    StartInGraphics();
    if (++clockReads_ > BusyClockReads) IdleAMoment();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The game reads the clock several times a pass; the local time changes only with the second.
    if (now.tv_sec != clockSecond_) {
      tm local{};
      localtime_r(&now.tv_sec, &local);
      clockSecond_ = now.tv_sec;
      secondOfDayMs_ = ((int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + local.tm_sec) * 1000;
    }
    return TimeOfDayFromMilliseconds(secondOfDayMs_ + now.tv_nsec / NsPerMs, !settings_.fineClock);
  }

  Date GetDate() override {
    StartInGraphics();
    const time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }

  void ToneOn(int hz) override {
    StartInGraphics();
    speaker_.Open();
    speaker_.Change(hz);
  }

  void ToneOff() override {
    StartInGraphics();
    speaker_.Change(0);
  }

  void Bell() override {
    StartInGraphics();
    speaker_.Open();
    speaker_.Change(BellHz);
    const int64_t end = SteadyNowNs() + BellMs * NsPerMs;
    for (int64_t now = SteadyNowNs(); now < end; now = SteadyNowNs()) {
      const int64_t leftMs = (end - now + NsPerMs - 1) / NsPerMs;
      if (started_) {
        Service();
        WaitForEvents(std::min<int64_t>(leftMs, 10) * NsPerMs);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(leftMs));
      }
    }
    speaker_.Change(0);
  }

  int64_t FreeMemory() override {
    StartInGraphics();
    return ReadMemAvailable();
  }

  void Shutdown() override {
    speaker_.Close();
    display_.Close();
    if ((started_ || speaker_.Tried()) && !quit_) SDL_Quit();
    quit_ = true;
  }

 private:
  int64_t NowMs() const { return (SteadyNowNs() - originNs_) / NsPerMs; }

  void StartInGraphics() {
    if (!started_ && IsGraphicsMode()) Start();
  }

  // The window opens when the program first needs the screen.
  void Start() {
    if (started_) return;
    started_ = true;
    GpuProbe probe;
    if (settings_.render == RenderPath::Auto) probe.Start();
    int status = 0;
    {
      const QuietStderr quiet;
      status = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (status != 0) Fail(SDL_GetError());
    const bool accelerated = settings_.render == RenderPath::Accelerated ||
                             (settings_.render == RenderPath::Auto && probe.Hardware());
    // Without any display SDL falls back on its drivers that show nothing.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") && SDL_getenv("SDL_VIDEODRIVER") == nullptr)
      Fail("no display found: DISPLAY and WAYLAND_DISPLAY lead nowhere");
    std::string error;
    if (!display_.Open(settings_, accelerated, error)) Fail(error);
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_DISABLE);  // the game has no use for the mouse
    speaker_.Open();
    desktop_.Attach(display_.Window());
    presentNeeded_ = true;
    pumpOwed_ = true;
  }

  [[noreturn]] void Fail(const std::string& reason) {
    std::fprintf(stderr, "duvo: no window (%s); DUVO_BACKEND=headless runs without a display\n",
                 reason.c_str());
    EndProgram(1);
  }

  // A busy wait on the clock: let a millisecond pass and keep the window alive meanwhile.
  void IdleAMoment() {
    if (started_) {
      Service();
      WaitForEvents(NsPerMs);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Events, typematic repeats and a frame if one is due.
  void Service() {
    const int64_t nowNs = SteadyNowNs();
    if (nowNs - lastPumpNs_ >= PumpIntervalNs) {
      // A look at the connection is cheaper than fetching from it when nothing came.
      if (pumpOwed_ || !desktop_.CanWait() || desktop_.Wait(0, false)) Pump();
      lastPumpNs_ = nowNs;
    }
    TakeEvents();
    speaker_.Rest(nowNs);
    const int64_t now = NowMs();
    for (int due = typematic_.TakeDue(now); due > 0; --due) {
      for (const PcKey& key : typematic_.Codes()) keys_.Push(key);
    }
    PresentIfDue();
  }

  void Pump() {
    SDL_PumpEvents();
    pumpOwed_ = false;
  }

  // Handles what SDL has fetched; false when there was nothing.
  bool TakeEvents() {
    SDL_Event event;
    bool any = false;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      Handle(event);
      any = true;
    }
    if (any) flushOwed_ = true;
    return any;
  }

  // Waits up to timeoutNs for an event and handles what came.
  void WaitForEvents(int64_t timeoutNs) {
    if (!desktop_.CanWait()) {
      SDL_Event event;
      const int64_t ms = std::max<int64_t>((timeoutNs + NsPerMs - 1) / NsPerMs, 1);
      const bool got = SDL_WaitEventTimeout(&event, static_cast<int>(ms)) != 0;
      lastPumpNs_ = SteadyNowNs();
      if (got) Handle(event);
      return;
    }
    // What SDL read from the desktop while talking to it may wait in its queue already.
    if (pumpOwed_) {
      Pump();
      if (TakeEvents()) {
        lastPumpNs_ = SteadyNowNs();
        return;
      }
    }
    if (desktop_.Wait(timeoutNs, flushOwed_)) Pump();
    flushOwed_ = false;
    lastPumpNs_ = SteadyNowNs();
    TakeEvents();
  }

  // How long ReadKey may sleep: until the next blink phase, repeat or deferred frame.
  int64_t IdleWaitFor() const {
    const int64_t nowNs = SteadyNowNs();
    const int64_t nowMs = (nowNs - originNs_) / NsPerMs;
    // From a time in milliseconds of the host's clock.
    auto until = [&](int64_t ms) { return originNs_ + ms * NsPerMs - nowNs; };
    int64_t wait = IdleWaitMs * NsPerMs;
    if (const std::optional<int64_t> repeat = typematic_.NextDueMs())
      wait = std::min(wait, until(*repeat));
    if (!IsGraphicsMode() && ScreenBlinks(Video)) {
      const uint32_t phase = BlinkPhase(static_cast<uint32_t>(nowMs));
      // The phase changes every 16 frames of 70 Hz.
      const int64_t next = (int64_t{phase + 1} * 16 * 1000 + 69) / 70;
      wait = std::min(wait, until(next));
    }
    if (FrameDue()) wait = std::min(wait, lastPresentNs_ + display_.FrameIntervalNs() - nowNs);
    // Whatever was due is done by now; a floor keeps a wait that came out short from spinning.
    return std::max(wait, ShortestWaitNs);
  }

  bool FrameDue() const {
    if (presentNeeded_ || Video.changes != presentedChanges_) return true;
    if (IsGraphicsMode()) return false;
    return BlinkPhase(static_cast<uint32_t>(NowMs())) != presentedPhase_ && ScreenBlinks(Video);
  }

  // At most once per display refresh; a frame that must wait is drawn by a later call.
  void PresentIfDue() {
    if (!FrameDue()) return;
    const int64_t now = SteadyNowNs();
    if (lastPresentNs_ != 0 && now - lastPresentNs_ < display_.FrameIntervalNs()) return;
    const uint32_t timeMs = static_cast<uint32_t>((now - originNs_) / NsPerMs);
    presentedChanges_ = Video.changes;
    presentedPhase_ = BlinkPhase(timeMs);
    presentNeeded_ = false;
    lastPresentNs_ = now;
    display_.Present(Video, timeMs);
    pumpOwed_ = true;
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        EndProgram(0);
      case SDL_WINDOWEVENT:
        HandleWindow(event.window);
        break;
      case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
      case SDL_KEYUP:
        typematic_.Release(KeyIdOf(event.key.keysym));
        textOwner_ = TextOwner::None;
        break;
      case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        display_.ResetTextures();
        presentNeeded_ = true;
        pumpOwed_ = true;
        break;
      default:
        break;
    }
  }

  void HandleWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
      case SDL_WINDOWEVENT_CLOSE:
        EndProgram(0);
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        display_.Invalidate();
        presentNeeded_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        typematic_.Stop();
        break;
      default:
        break;
    }
  }

  void HandleKeyDown(const SDL_KeyboardEvent& key) {
    // The desktop's repeat is not the PC's: the typematic below repeats at the PC's pace. The text
    // of a repeat event goes with it.
    textOwner_ = TextOwner::SpecialKey;
    if (key.repeat != 0) return;
    const SDL_Keysym& sym = key.keysym;
    if ((sym.sym == SDLK_RETURN || sym.sym == SDLK_KP_ENTER) && (sym.mod & KMOD_ALT) != 0) {
      typematic_.Stop();
      display_.ToggleFullscreen();
      presentNeeded_ = true;
      pumpOwed_ = true;
      return;
    }
    const KeyStroke stroke = StrokeOf(sym);
    // The Insert key does not repeat: the BIOS ignored its make codes while it was held.
    typematic_.Press(KeyIdOf(sym), NowMs(), stroke.kind != KeyKind::Insert);
    const KeyTranslation translation = TranslateKey(stroke);
    switch (translation.action) {
      case KeyAction::Text:
        textOwner_ = TextOwner::CharacterKey;
        break;
      case KeyAction::Deliver:
        if (stroke.kind == KeyKind::Insert) insert_ = !insert_;
        keys_.Push(translation.key);
        typematic_.AddCode(translation.key);
        break;
      case KeyAction::Swallow:
        break;
    }
  }

  // A key handled as a special key (keypad operators, Alt and Ctrl combinations, repeats) must
  // not arrive a second time through its text. Text that no key press announced (an input method,
  // a key the desktop maps on the fly) is taken as it comes.
  void HandleText(const char* text) {
    const TextOwner owner = textOwner_;
    textOwner_ = TextOwner::None;
    if (owner == TextOwner::SpecialKey) return;
    for (const uint8_t code : TextToCp437(text)) {
      const PcKey key{code, 0};
      keys_.Push(key);
      if (owner == TextOwner::CharacterKey) typematic_.AddCode(key);
    }
  }

  Settings settings_;
  SdlDisplay display_;
  SdlSpeaker speaker_;
  int64_t originNs_;
  bool started_ = false;
  bool quit_ = false;
  KeyBuffer keys_;
  Typematic typematic_;
  // Which kind of key press the next text event belongs to.
  enum class TextOwner { None, CharacterKey, SpecialKey };
  TextOwner textOwner_ = TextOwner::None;
  bool insert_ = false;
  int clockReads_ = 0;
  time_t clockSecond_ = -1;
  int64_t secondOfDayMs_ = 0;
  std::optional<int64_t> lastEmptyPollNs_;
  uint32_t idleChanges_ = 0;
  int64_t idleSinceNs_ = 0;
  int64_t lastPumpNs_ = 0;
  DesktopEvents desktop_;
  // SDL has talked to the desktop since it last fetched events.
  bool pumpOwed_ = false;
  // SDL may have answered the events last handled with requests it has not sent yet.
  bool flushOwed_ = false;
  bool presentNeeded_ = true;
  uint32_t presentedChanges_ = 0;
  uint32_t presentedPhase_ = 0;
  int64_t lastPresentNs_ = 0;
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost(const Settings& settings) {
  return std::make_unique<SdlHost>(settings);
}
