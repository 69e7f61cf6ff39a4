// Waiting for the desktop's events on its X11 connection itself. SDL's own wait fetches the events
// twice and asks the connection several times per call, which costs more than the rest of a pass
// of the game's polling loop; here a pass that finds nothing costs one system call. The same wait
// ends when a network match's link has something to read.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Window;

class X11Wait {
 public:
  // Finds the window's connection; where there is none to wait on (anything but X11), SDL waits.
  void Attach(SDL_Window* window);
  bool CanWait() const { return fd_ >= 0; }

  // Waits until the connection has something to read, a signal arrives or timeoutNs pass; true
  // unless the time ran out with nothing come, when SDL's events need fetching. Only after SDL has
  // fetched them (SDL_PumpEvents) since it last talked to the desktop: anything it already read
  // waits in its own queue, where no wait can see it. Fetching sends SDL's requests too, all but
  // those it makes in answer to the events just fetched: flush sends these first (at the cost of
  // another look at the connection, so only after events came).
  // With wake, the wait ends too when the wake descriptor is readable, but that alone is no event
  // of SDL's: false then.
  bool Wait(int64_t timeoutNs, bool flush, bool wake = false);

  // Devices that SDL reads besides the desktop (game pads): a wait also ends when one of them has
  // something to read. What they have is drained here: it only says that SDL has events to fetch,
  // and SDL reads its own copy. A device that has gone is no longer watched.
  void WatchDevices(std::vector<int> fds) { devices_ = std::move(fds); }

  // A network match's link (Host::AlsoWakeOn), -1 for none. It is never read here: its messages
  // are its owner's. One that has gone (closed, hung up) is no longer watched: it would end every
  // wait at once from then on.
  void WakeOn(int fd) { wake_ = fd; }
  int WakeFd() const { return wake_; }
  // Where there is no connection to wait on, or before the window opens: a sleep of up to ns that
  // the wake descriptor ends; true when it did.
  bool SleepUntilWoken(int64_t ns);

 private:
  int fd_ = -1;
  int wake_ = -1;
  std::vector<int> devices_;
  void* display_ = nullptr;
  int (*flush_)(void*) = nullptr;
};
