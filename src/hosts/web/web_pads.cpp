#include "hosts/web/web_pads.h"

#include <algorithm>
#include <array>

#include "hosts/web/web_browser.h"

// What duvo_pads.js gives the pads.
extern "C" {
// Listens to pads coming and going, and takes those the browser already shows.
void duvo_web_pads_start();
// The oldest news of the pads: 0 none, 1 a pad came (instance and gamepad.id as UTF-8), 2 went.
int duvo_web_pads_next(int* instance, char* id, int idSize);
// A pad's state now: the standard mapping's buttons held (bit by index) and axes[0] as -32767 to
// 32767; 0 when the browser shows it no more.
int duvo_web_pad_read(int instance, int* buttons, int* stickX);
}

namespace {

struct ButtonControl {
  int Index;  // in the browser's standard mapping
  PadControl Control;
};
constexpr std::array<ButtonControl, 12> ButtonControls = {{
    {0, PadControl::A},
    {1, PadControl::B},
    {2, PadControl::X},
    {3, PadControl::Y},
    {4, PadControl::LeftShoulder},
    {5, PadControl::RightShoulder},
    {8, PadControl::Back},
    {9, PadControl::Start},
    {12, PadControl::DpadUp},
    {13, PadControl::DpadDown},
    {14, PadControl::DpadLeft},
    {15, PadControl::DpadRight},
}};

constexpr int WebPadsCame = 1;
constexpr int WebPadsWent = 2;

}  // namespace

WebPads::WebPads() {
  duvo_web_pads_start();
}

void WebPads::Service(int64_t nowMs, PcKeyboard& keys) {
  bool changed = TakeNews();
  for (State& state : states_) changed = Look(state, nowMs, keys) || changed;
  pads_.Repeat(nowMs, keys);
  if (!changed) return;
  const std::string text = pads_.PlacesText(PadCharacters::Unicode);
  duvo_web_notice(text.data(), static_cast<int>(text.size()));
}

bool WebPads::TakeNews() {
  bool changed = false;
  int instance = 0;
  char id[256];
  for (;;) {
    const int type = duvo_web_pads_next(&instance, id, sizeof id);
    if (type == 0) return changed;
    if (type == WebPadsCame && pads_.Connected(instance, {id, ""}, id)) {
      states_.push_back({instance, 0, 0});
      changed = true;
    }
    if (type == WebPadsWent && pads_.Gone(instance)) {
      std::erase_if(states_, [&](const State& state) { return state.Instance == instance; });
      changed = true;
    }
  }
}

// Presses what went down since the last look, in the order of the mapping, and lets go of what
// came up.
bool WebPads::Look(State& state, int64_t nowMs, PcKeyboard& keys) {
  int buttons = 0;
  int stickX = 0;
  if (duvo_web_pad_read(static_cast<int>(state.Instance), &buttons, &stickX) == 0) return false;
  const auto now = static_cast<uint32_t>(buttons);
  bool changed = false;
  for (const ButtonControl& entry : ButtonControls) {
    const uint32_t bit = 1u << entry.Index;
    if ((now & bit) == (state.Buttons & bit)) continue;
    if ((now & bit) != 0)
      changed = pads_.Down(state.Instance, entry.Control, nowMs, keys) || changed;
    else
      pads_.Up(state.Instance, entry.Control);
  }
  state.Buttons = now;
  if (stickX != state.StickX)
    changed = pads_.StickX(state.Instance, stickX, nowMs, keys) || changed;
  state.StickX = stickX;
  return changed;
}
