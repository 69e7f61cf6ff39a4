#include "hosts/sdl/pads/sdl_pads.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// SDL finds pads that came or went when it is asked to look; a pad's own input wakes the host at
// once, so this is only the pace of plugging in.
constexpr int64_t LookForPadsMs = 100;
// A pad whose device cannot be waited on (SDL's virtual pads, pads read through libusb, any pad
// where there are no device files) is looked at this often while it is played, as SDL itself
// would, so that a quick run of presses comes through as quickly as from a pad that wakes us.
constexpr int64_t LookAtPlayedBlindPadsMs = 2;
// While nobody touches it, every 8 ms: a press comes no later than a 125 Hz USB pad reports it
// anyway, for a quarter of the wake-ups.
constexpr int64_t LookAtQuietBlindPadsMs = 8;
// A player whose pad has been still for this long is no longer in a run of presses.
constexpr int64_t QuietAfterMs = 1000;
constexpr int64_t NsPerMs = 1000000;

struct ButtonControl {
  SDL_GameControllerButton Button;
  PadControl Control;
};
constexpr std::array<ButtonControl, 12> ButtonControls = {{
    {SDL_CONTROLLER_BUTTON_A, PadControl::A},
    {SDL_CONTROLLER_BUTTON_B, PadControl::B},
    {SDL_CONTROLLER_BUTTON_X, PadControl::X},
    {SDL_CONTROLLER_BUTTON_Y, PadControl::Y},
    {SDL_CONTROLLER_BUTTON_BACK, PadControl::Back},
    {SDL_CONTROLLER_BUTTON_START, PadControl::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadControl::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadControl::RightShoulder},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadControl::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadControl::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadControl::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadControl::DpadRight},
}};

std::optional<PadControl> ControlOf(uint8_t button) {
  for (const ButtonControl& entry : ButtonControls)
    if (entry.Button == button) return entry.Control;
  return std::nullopt;
}

PadIdentity IdentityOf(SDL_GameController* controller) {
  char guid[33];
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), guid,
                            sizeof guid);
  const char* serial = SDL_GameControllerGetSerial(controller);
  return {guid, serial != nullptr ? serial : ""};
}

// A reader of its own for the pad's device (SDL reads through another), so that a wait for events
// ends the moment the pad has something to say; -1 where there is no device to open (a virtual
// pad, a system without device files).
int OpenWakeFd(SDL_GameController* controller) {
#if defined(__unix__)
  const char* path = SDL_GameControllerPath(controller);
  if (path == nullptr || path[0] != '/') return -1;
  return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#else
  (void)controller;
  return -1;
#endif
}

void CloseWakeFd(int fd) {
#if defined(__unix__)
  if (fd >= 0) close(fd);
#else
  (void)fd;
#endif
}

}  // namespace

SdlPads::~SdlPads() {
  // The controllers themselves go with SDL_Quit.
  for (const Pad& pad : pads_) CloseWakeFd(pad.WakeFd);
}

void SdlPads::Start() {
  started_ = true;
  // Without controllers the game is played at the keyboard, as it always was.
  running_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlPads::Handle(const SDL_Event& event, int64_t nowMs, PcKeyboard& keys) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Add(event.cdevice.which, nowMs);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      Remove(event.cdevice.which, nowMs);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      playedMs_ = nowMs;
      Button(event.cbutton, nowMs, keys);
      break;
    case SDL_CONTROLLERAXISMOTION:
      playedMs_ = nowMs;
      Stick(event.caxis, nowMs, keys);
      break;
    default:
      break;
  }
}

void SdlPads::Service(int64_t nowMs, PcKeyboard& keys) {
  if (!started_) Start();
  if (!running_) return;
  if (nowMs >= nextLookMs_) {
    SDL_GameControllerUpdate();
    nextLookMs_ = nowMs + LookEveryMs(nowMs);
  }
  set_.Repeat(nowMs, keys);
  Watch(nowMs);
}

int64_t SdlPads::LookEveryMs(int64_t nowMs) const {
  const bool blind =
      std::any_of(pads_.begin(), pads_.end(), [](const Pad& pad) { return pad.WakeFd < 0; });
  if (!blind) return LookForPadsMs;
  // A held direction's release must be seen before its next repeat is pressed.
  const bool played = nowMs - playedMs_ < QuietAfterMs || NextRepeatMs().has_value();
  return played ? LookAtPlayedBlindPadsMs : LookAtQuietBlindPadsMs;
}

void SdlPads::Watch(int64_t nowMs) {
  const int64_t every = LookEveryMs(nowMs);
  if (every == watchedEveryMs_) return;
  watchedEveryMs_ = every;
  std::vector<int> fds;
  for (const Pad& pad : pads_)
    if (pad.WakeFd >= 0) fds.push_back(pad.WakeFd);
  // A blind pad speaks only when looked at, so no wait may outlast the next look.
  window_.WatchDevices(std::move(fds), every == LookForPadsMs
                                           ? std::nullopt
                                           : std::optional<int64_t>(every * NsPerMs));
  // A look sooner than the old pace had it, so that a quickening takes hold at once.
  nextLookMs_ = std::min(nextLookMs_, nowMs + every);
}

void SdlPads::Add(int deviceIndex, int64_t nowMs) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL announces a pad again when its mapping changes.
  if (instance < 0 || set_.Has(instance)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  Pad pad;
  pad.Controller = controller;
  pad.Instance = instance;
  const char* name = SDL_GameControllerName(controller);
  pad.WakeFd = OpenWakeFd(controller);
  set_.Connected(instance, IdentityOf(controller), name != nullptr ? name : "");
  pads_.push_back(pad);
  Changed(nowMs);
}

void SdlPads::Remove(SDL_JoystickID instance, int64_t nowMs) {
  const auto pad = std::find_if(pads_.begin(), pads_.end(),
                                [&](const Pad& p) { return p.Instance == instance; });
  if (pad == pads_.end()) return;
  SDL_GameControllerClose(pad->Controller);
  CloseWakeFd(pad->WakeFd);
  pads_.erase(pad);
  set_.Gone(instance);
  Changed(nowMs);
}

void SdlPads::Button(const SDL_ControllerButtonEvent& button, int64_t nowMs, PcKeyboard& keys) {
  const std::optional<PadControl> control = ControlOf(button.button);
  if (!control) return;
  if (button.state == SDL_RELEASED) {
    set_.Up(button.which, *control);
    return;
  }
  if (set_.Down(button.which, *control, nowMs, keys)) Changed(nowMs);
}

void SdlPads::Stick(const SDL_ControllerAxisEvent& axis, int64_t nowMs, PcKeyboard& keys) {
  if (axis.axis != SDL_CONTROLLER_AXIS_LEFTX) return;
  if (set_.StickX(axis.which, axis.value, nowMs, keys)) Changed(nowMs);
}

void SdlPads::Changed(int64_t nowMs) {
  window_.ShowTitleMessage(set_.PlacesText(PadCharacters::Ascii), PadTitleMs);
  window_.ShowPadKeysInTitle(!pads_.empty());

  // A pad just plugged in or given a place is about to be played.
  playedMs_ = nowMs;
  nextLookMs_ = nowMs;
  watchedEveryMs_ = 0;  // the pads watched are others
  Watch(nowMs);
}
