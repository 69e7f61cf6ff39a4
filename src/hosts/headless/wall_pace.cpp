#include "hosts/headless/wall_pace.h"

#include <poll.h>

#include <thread>

namespace {

constexpr int64_t NsPerMs = 1'000'000;
constexpr int64_t NsPerSecond = 1'000'000'000;

}  // namespace

void WallPace::Begin(int64_t ms) {
  start_ = Clock::now() - std::chrono::milliseconds(ms);
}

bool WallPace::ReachWall(int64_t ms, bool mayWake) {
  const bool wake = mayWake && wokeFor_ != ms;
  for (;;) {
    const int64_t leftNs = ms * NsPerMs - WallNs();
    if (leftNs <= 0) return true;
    if (Sleep(leftNs, wake)) {
      wokeFor_ = ms;
      return false;
    }
  }
}

int64_t WallPace::Nap(int64_t ns) {
  const Clock::time_point before = Clock::now();
  if (ns > 0) Sleep(ns, true);
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - before).count();
}

int64_t WallPace::WallNs() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - *start_).count();
}

bool WallPace::Sleep(int64_t ns, bool wakeOnFd) const {
  if (!wakeOnFd || fd_ < 0) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
    return false;
  }
  pollfd watched{fd_, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(ns / NsPerSecond),
                         static_cast<long>(ns % NsPerSecond)};
  // A signal that cuts the sleep short is no word from the network: the caller sleeps again.
  if (::ppoll(&watched, 1, &timeout, nullptr) <= 0) return false;
  if ((watched.revents & POLLIN) != 0) return true;
  // A link that has closed its fd would end every sleep at once: the sleep is kept without it.
  std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
  return false;
}
