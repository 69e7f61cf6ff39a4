#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

std::unique_ptr<Host> MakeSdlHost(const Settings&) {
  std::fputs("duvo: the SDL host is not built yet; use DUVO_BACKEND=headless\n", stderr);
  std::exit(1);
}
