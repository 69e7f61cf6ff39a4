#include "hosts/sdl/pads/sdl_pads.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "hosts/sdl/pads/pad_stick.h"
#include "hosts/sdl/pads/pad_title.h"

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

std::optional<PadControl> StickControl(int direction) {
  if (direction < 0) return PadControl::StickLeft;
  if (direction > 0) return PadControl::StickRight;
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

void SdlPads::SetTargets(const PadTargets& targets) {
  if (targets == targets_) return;
  targets_ = targets;
  // A direction held into another screen must not go on pressing its old key there.
  for (Pad& pad : pads_) pad.Input.StopRepeat();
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
  for (Pad& pad : pads_) pad.Input.Repeat(nowMs, keys);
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

std::optional<int64_t> SdlPads::NextRepeatMs() const {
  std::optional<int64_t> next;
  for (const Pad& pad : pads_) {
    const std::optional<int64_t> due = pad.Input.NextRepeatMs();
    if (due && (!next || *due < *next)) next = due;
  }
  return next;
}

bool SdlPads::BothShiftsHeld() const {
  return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& pad) {
    return places_.PlayerOf(pad.Instance) && pad.Input.BothShifts(targets_.Context);
  });
}

void SdlPads::FocusLost() {
  for (Pad& pad : pads_) pad.Input.StopRepeat();
}

void SdlPads::Add(int deviceIndex, int64_t nowMs) {
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // SDL announces a pad again when its mapping changes.
  if (instance < 0 || Find(instance) != nullptr) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  Pad pad;
  pad.Controller = controller;
  pad.Instance = instance;
  const char* name = SDL_GameControllerName(controller);
  pad.Name = name != nullptr ? name : "";
  pad.WakeFd = OpenWakeFd(controller);
  places_.Connect(instance, IdentityOf(controller));
  pads_.push_back(std::move(pad));
  Changed(nowMs);
}

void SdlPads::Remove(SDL_JoystickID instance, int64_t nowMs) {
  const auto pad = std::find_if(pads_.begin(), pads_.end(),
                                [&](const Pad& p) { return p.Instance == instance; });
  if (pad == pads_.end()) return;
  SDL_GameControllerClose(pad->Controller);
  CloseWakeFd(pad->WakeFd);
  pads_.erase(pad);
  places_.Disconnect(instance);
  Changed(nowMs);
}

void SdlPads::Button(const SDL_ControllerButtonEvent& button, int64_t nowMs, PcKeyboard& keys) {
  Pad* pad = Find(button.which);
  const std::optional<PadControl> control = ControlOf(button.button);
  if (pad == nullptr || !control) return;
  if (button.state == SDL_RELEASED) {
    pad->Input.Release(*control);
    return;
  }
  Press(*pad, *control, nowMs, keys);
}

void SdlPads::Stick(const SDL_ControllerAxisEvent& axis, int64_t nowMs, PcKeyboard& keys) {
  Pad* pad = Find(axis.which);
  if (pad == nullptr || axis.axis != SDL_CONTROLLER_AXIS_LEFTX) return;
  const int direction = StickDirection(pad->Stick, axis.value);
  if (direction == pad->Stick) return;
  if (const std::optional<PadControl> before = StickControl(pad->Stick))
    pad->Input.Release(*before);
  pad->Stick = direction;
  if (const std::optional<PadControl> now = StickControl(direction)) Press(*pad, *now, nowMs, keys);
}

void SdlPads::Press(Pad& pad, PadControl control, int64_t nowMs, PcKeyboard& keys) {
  std::optional<int> player = places_.PlayerOf(pad.Instance);
  if (!player) {
    // A spare pad's Start takes a place that has come free; that press is spent on it.
    if (control == PadControl::Start && places_.Claim(pad.Instance)) Changed(nowMs);
    return;
  }
  pad.Input.Press(control, targets_, *player, nowMs, keys);
}

SdlPads::Pad* SdlPads::Find(SDL_JoystickID instance) {
  for (Pad& pad : pads_)
    if (pad.Instance == instance) return &pad;
  return nullptr;
}

const SdlPads::Pad* SdlPads::Find(SDL_JoystickID instance) const {
  for (const Pad& pad : pads_)
    if (pad.Instance == instance) return &pad;
  return nullptr;
}

void SdlPads::Changed(int64_t nowMs) {
  auto nameOf = [this](int64_t instance) {
    const Pad* pad = Find(static_cast<SDL_JoystickID>(instance));
    return pad != nullptr ? pad->Name : std::string();
  };
  std::array<std::optional<std::string>, PlayerCount> players;
  for (int player = 1; player <= PlayerCount; ++player)
    if (const std::optional<int64_t> instance = places_.PadOf(player))
      players[static_cast<size_t>(player - 1)] = nameOf(*instance);
  std::vector<std::string> spares;
  for (const int64_t instance : places_.Spares()) spares.push_back(nameOf(instance));
  window_.ShowTitleMessage(PadPlacesText(players, spares), PadTitleMs);
  window_.ShowPadKeysInTitle(!pads_.empty());

  // A pad just plugged in or given a place is about to be played.
  playedMs_ = nowMs;
  nextLookMs_ = nowMs;
  watchedEveryMs_ = 0;  // the pads watched are others
  Watch(nowMs);
}
