/*
 * Blocks until a message or the timeout, lengthened so that waits under a millisecond still sleep.
 */
#include "net/match_link.h"

#include <poll.h>

#include <chrono>
#include <thread>

void MatchLink::WaitForMessage(int64_t ns) {
  const int fd = WakeFd();
  if (fd < 0) return std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
  pollfd p{fd, POLLIN, 0};
  ::poll(&p, 1, static_cast<int>(ns / 1'000'000) + 1);
}
