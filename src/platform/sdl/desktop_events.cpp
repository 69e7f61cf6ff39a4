/*
 * Lets an event loop sleep until the X11 connection of an SDL window has input or a timeout
 * passes. Attach finds the connection and Xlib's flush function; Wait polls the one after calling
 * the other. Without a connection Wait returns true at once.
 */
#include "platform/sdl/desktop_events.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(__unix__)
#include <dlfcn.h>
#include <poll.h>
#include <time.h>
#endif

void DesktopEvents::Attach(SDL_Window* window) {
  fd_ = -1;
#if defined(__unix__) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL reads this version to know the layout of info, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(info.info.x11.display);
  // SDL loads Xlib itself; its flush is taken from the copy already loaded.
  if (void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
    flush_ = reinterpret_cast<int (*)(void*)>(dlsym(xlib, "XFlush"));
    dlclose(xlib);  // SDL still holds it
  }
#else
  (void)window;
#endif
}

bool DesktopEvents::Wait(int64_t timeoutNs, bool flush) const {
#if defined(__unix__)
  if (fd_ < 0) return true;
  // Requests still in Xlib's buffer would otherwise stay unsent during the sleep.
  if (flush && flush_ != nullptr) flush_(display_);
  if (timeoutNs < 0) timeoutNs = 0;
  pollfd connection{fd_, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(timeoutNs / 1000000000),
                         static_cast<long>(timeoutNs % 1000000000)};
  // Only a timeout gives false. An interrupted or failed poll counts as a reason to look for
  // events.
  return ppoll(&connection, 1, &timeout, nullptr) != 0;
#else
  (void)timeoutNs;
  (void)flush;
  return true;
#endif
}
