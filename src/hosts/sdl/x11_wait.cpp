#include "hosts/sdl/x11_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(__unix__)
#include <dlfcn.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>
#endif

#include <algorithm>

void X11Wait::Attach(SDL_Window* window) {
  fd_ = -1;
#if defined(__unix__) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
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

#if defined(__unix__)
namespace {

// False when the device has gone (or never was): it would wake every wait from now on.
bool Drain(const pollfd& device) {
  if ((device.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
  char discarded[1024];
  while (read(device.fd, discarded, sizeof discarded) > 0) {
  }
  return true;
}

}  // namespace
#endif

bool X11Wait::Wait(int64_t timeoutNs, bool flush) {
#if defined(__unix__)
  if (fd_ < 0) return true;
  if (flush && flush_ != nullptr) flush_(display_);
  if (timeoutNs < 0) timeoutNs = 0;
  const timespec timeout{static_cast<time_t>(timeoutNs / 1000000000),
                         static_cast<long>(timeoutNs % 1000000000)};
  pollfd connection{fd_, POLLIN, 0};
  if (devices_.empty()) return ppoll(&connection, 1, &timeout, nullptr) != 0;
  std::vector<pollfd> watched{connection};
  for (const int device : devices_) watched.push_back({device, POLLIN, 0});
  const int ready = ppoll(watched.data(), watched.size(), &timeout, nullptr);
  if (ready <= 0) return ready != 0;
  for (size_t i = 1; i < watched.size(); ++i) {
    if (watched[i].revents != 0 && !Drain(watched[i])) std::erase(devices_, watched[i].fd);
  }
  return true;
#else
  (void)timeoutNs;
  (void)flush;
  return true;
#endif
}
