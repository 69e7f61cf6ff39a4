/*
 * Blocks in a single ppoll over the X11 connection, the watched devices and the wake descriptor,
 * so the caller knows whether SDL has events to fetch. Attach has to find the connection first;
 * until then Wait returns true at once and SleepUntilWoken does the sleeping. Descriptors that
 * report an error or hang-up are dropped as they are found.
 */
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
#include <chrono>
#include <thread>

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

constexpr short Gone = POLLERR | POLLHUP | POLLNVAL;

// False when the device has gone (or never was): it would wake every wait from now on.
bool Drain(const pollfd& device) {
  if ((device.revents & Gone) != 0) return false;
  char discarded[1024];
  // Reads until nothing is left, so the descriptor must be non-blocking or the last read would
  // hang.
  while (read(device.fd, discarded, sizeof discarded) > 0) {
  }
  return true;
}

// 1500000000 ns becomes 1 s and 500000000 ns. A negative time counts as 0, since ppoll refuses one
// with an error, which Wait would report as an event.
timespec Timeout(int64_t ns) {
  if (ns < 0) ns = 0;
  return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

}  // namespace
#endif

bool X11Wait::Wait(int64_t timeoutNs, bool flush, bool wake) {
#if defined(__unix__)
  if (fd_ < 0) return true;
  if (flush && flush_ != nullptr) flush_(display_);
  const timespec timeout = Timeout(timeoutNs);
  pollfd connection{fd_, POLLIN, 0};
  const bool waking = wake && wake_ >= 0;
  if (devices_.empty() && !waking) return ppoll(&connection, 1, &timeout, nullptr) != 0;
  std::vector<pollfd> watched{connection};
  for (const int device : devices_) watched.push_back({device, POLLIN, 0});
  // Last, so that the devices stay where the loop below finds them.
  if (waking) watched.push_back({wake_, POLLIN, 0});
  const int ready = ppoll(watched.data(), watched.size(), &timeout, nullptr);
  // 0 is a timeout and gives false; -1, such as a signal's interruption, gives true.
  if (ready <= 0) return ready != 0;
  // Taken before the loop, because erasing a device shrinks devices_ while watched keeps its
  // layout.
  const size_t devicesEnd = 1 + devices_.size();
  bool came = watched[0].revents != 0;
  for (size_t i = 1; i < devicesEnd; ++i) {
    if (watched[i].revents == 0) continue;
    came = true;
    if (!Drain(watched[i])) std::erase(devices_, watched[i].fd);
  }
  if (waking && (watched.back().revents & Gone) != 0) wake_ = -1;
  return came;
#else
  (void)timeoutNs;
  (void)flush;
  (void)wake;
  return true;
#endif
}

bool X11Wait::SleepUntilWoken(int64_t ns) {
#if defined(__unix__)
  if (wake_ >= 0) {
    const timespec timeout = Timeout(ns);
    pollfd watched{wake_, POLLIN, 0};
    if (ppoll(&watched, 1, &timeout, nullptr) <= 0) return false;
    // A hung-up descriptor is forgotten, and false tells the caller that no message came.
    if ((watched.revents & Gone) == 0) return true;
    wake_ = -1;
    return false;
  }
#endif
  if (ns > 0) std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
  return false;
}
