// The real program in the SDL window with game pads plugged in, for bench/sdl_pads_idle.sh to
// measure while nobody plays. The pads are SDL's virtual joysticks, which live in the process that
// made them, so this program is duvo itself (the same settings, host and start) with the pads
// attached before the host starts SDL's controllers; the host cannot wait on their devices and
// looks at them as it looks at any pad it cannot watch.
//
//   duvo_pads_idle PADS [the game's arguments...]
//
// PADS (0 to 4) is how many pads are plugged in; 0 runs the program as duvo runs it, for the
// figure without pads in the same build.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/settings.h"
#include "hosts/common/settings_file.h"
#include "hosts/sdl/sdl_host.h"
#include "pc/dos/console_echo.h"
#include "pc/dos/program.h"
#include "pc/dos/random.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "shell/program.h"

namespace {

constexpr int MostPads = 4;

// A pad in SDL's standard layout, as a game controller that SDL's own mappings know; each one a
// product of its own, so that the places tell them apart.
bool PlugInPad(int number) {
  static const char* const names[MostPads] = {"Bench pad 1", "Bench pad 2", "Bench pad 3",
                                              "Bench pad 4"};
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.vendor_id = 0x1209;  // pid.codes' vendor number for tests
  desc.product_id = static_cast<Uint16>(0x0100 + number);
  desc.name = names[number];
  if (SDL_JoystickAttachVirtualEx(&desc) >= 0) return true;
  std::fprintf(stderr, "duvo_pads_idle: no virtual pad: %s\n", SDL_GetError());
  return false;
}

bool PlugInPads(int count) {
  if (count == 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "duvo_pads_idle: no joysticks: %s\n", SDL_GetError());
    return false;
  }
  for (int number = 0; number < count; ++number)
    if (!PlugInPad(number)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int pads = argc > 1 ? std::atoi(argv[1]) : -1;
  if (pads < 0 || pads > MostPads) {
    std::fprintf(stderr, "usage: duvo_pads_idle PADS (0 to %d) [the game's arguments...]\n",
                 MostPads);
    return 2;
  }
  const SettingsResult read = ReadStartSettings([](const char* name) { return std::getenv(name); });
  if (!read.Error.empty() || read.Values.Host != HostKind::Sdl) {
    std::fprintf(stderr, "duvo_pads_idle: %s\n",
                 read.Error.empty() ? "the pads are the window's" : read.Error.c_str());
    return 2;
  }
  if (!PlugInPads(pads)) return 1;
  const Settings& settings = read.Values;
  SetFixedSeed(settings.Seed);
  Video.VgaPresent = settings.Vga;
  SetHost(MakeSdlHost(settings).release());  // lives until the process ends
  SetProgramArguments(std::vector<std::string>(argv + 2, argv + argc));
  SetEchoSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); },
              false);
  RunProgram();
}
