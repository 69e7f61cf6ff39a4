// The headless host's pace in a network match: its virtual clock kept from running ahead of the
// wall clock, so that two headless programs on a server play one match as people would, and its
// sleeps cut short when the network has something for the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

class WallPace {
 public:
  // Where the network's messages show: a sleep ends when fd is readable; -1 for none.
  void WakeOn(int fd) { fd_ = fd; }

  bool Begun() const { return start_.has_value(); }
  // The wall clock counts from now on as if ms had gone by already.
  void Begin(int64_t ms);

  // Sleeps until the wall clock has reached ms (Begin comes first). With mayWake it returns early,
  // false, when fd is readable; but only once for each ms, so that a readable fd that nobody reads
  // cannot keep the clock from moving on.
  bool ReachWall(int64_t ms, bool mayWake);

  // The wall clock has reached ms.
  bool Reached(int64_t ms) const { return WallNs() >= ms * 1'000'000; }

  // Sleeps at most ns, less when fd is readable: the nanoseconds that went by.
  int64_t Nap(int64_t ns);

 private:
  using Clock = std::chrono::steady_clock;

  int64_t WallNs() const;
  // Sleeps at most ns, woken by fd if wakeOnFd; true when fd woke it.
  bool Sleep(int64_t ns, bool wakeOnFd) const;

  std::optional<Clock::time_point> start_;
  int fd_ = -1;
  std::optional<int64_t> wokeFor_;  // the ms the fd ended a sleep for
};
