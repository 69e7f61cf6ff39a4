// The SDL host's pads: SDL's game controllers (with the mappings SDL has built in, and any
// given in SDL_GAMECONTROLLERCONFIG), opened as they come and closed as they go at any time. Their
// events become the shared pads' plain calls (hosts/common/pads/pad_set.h), which press their
// strokes into the keyboard's own buffer at the moment the events are handled. The window's title
// shows the places for a few seconds after a change.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/pads/pad_set.h"
#include "hosts/sdl/sdl_window.h"
#include "pc/host.h"
#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keyboard.h"

class SdlPads {
 public:
  explicit SdlPads(SdlWindow& window) : window_(window) {}
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  void SetTargets(const PadTargets& targets) { set_.SetTargets(targets); }
  // Takes a controller's event (any other is left alone) at nowMs, pressing its keys into keys.
  void Handle(const SDL_Event& event, int64_t nowMs, PcKeyboard& keys);
  // Starts SDL's controllers at the first call (the window is open by then); then looks for pads
  // come and gone now and then, presses the repeats due and puts the title back in time.
  void Service(int64_t nowMs, PcKeyboard& keys);
  std::optional<int64_t> NextRepeatMs() const { return set_.NextRepeatMs(); }
  // Back and Start held together on a player's pad, in a game.
  bool BothShiftsHeld() const { return set_.BothShiftsHeld(); }
  // The window lost the keyboard: no direction goes on repeating.
  void FocusLost() { set_.FocusLost(); }

 private:
  struct Pad {
    SDL_GameController* Controller = nullptr;
    SDL_JoystickID Instance = -1;
    int WakeFd = -1;  // our own reader of its device, to wake the host's waits
  };

  void Start();
  void Add(int deviceIndex, int64_t nowMs);
  void Remove(SDL_JoystickID instance, int64_t nowMs);
  void Button(const SDL_ControllerButtonEvent& button, int64_t nowMs, PcKeyboard& keys);
  void Stick(const SDL_ControllerAxisEvent& axis, int64_t nowMs, PcKeyboard& keys);
  // The places changed: the title shows them, and the waits watch the pads there are.
  void Changed(int64_t nowMs);
  // How often SDL must look for the pads' news: often for a blind pad being played.
  int64_t LookEveryMs(int64_t nowMs) const;
  // The waits watch the pads' devices and last no longer than the next look.
  void Watch(int64_t nowMs);

  SdlWindow& window_;
  bool started_ = false;
  bool running_ = false;
  std::vector<Pad> pads_;
  PadSet set_;
  int64_t nextLookMs_ = 0;
  // The last time a control of any pad moved, or a pad came.
  int64_t playedMs_ = 0;
  int64_t watchedEveryMs_ = 0;  // the pace the waits were last given; 0 before any
};
