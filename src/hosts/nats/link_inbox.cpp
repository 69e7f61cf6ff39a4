/*
 * Client threads append messages under a mutex and raise an eventfd that the game's thread can
 * watch; Take then empties the whole queue at once. Closing uses the same mutex: Finished adds to
 * a count that Await sleeps on.
 */
#include "hosts/nats/link_inbox.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>

LinkInbox::LinkInbox(size_t maxBytes, size_t maxQueued)
    : maxBytes_(maxBytes), maxQueued_(maxQueued), fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

LinkInbox::~LinkInbox() {
  if (fd_ >= 0) close(fd_);
}

void LinkInbox::Arrived(const char* data, size_t size) {
  if (size > maxBytes_) {
    CountDropped();
    return;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  if (maxQueued_ != 0 && queued_.size() >= maxQueued_) {
    CountDropped();
    return;
  }
  // Copied, since the client's callback destroys its message right after this call.
  queued_.emplace_back(data, size);
  // Under the lock, so that Take's read of the count and its taking of the queue see the same.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
}

std::vector<std::string> LinkInbox::Take() {
  std::vector<std::string> taken;
  const std::lock_guard<std::mutex> lock(mutex_);
  uint64_t count = 0;
  // One read sets the count back to 0 however many messages came; with none it fails at once, as
  // the descriptor does not block.
  [[maybe_unused]] const ssize_t read_ = read(fd_, &count, sizeof count);
  taken.swap(queued_);
  return taken;
}

void LinkInbox::Finished() {
  const std::lock_guard<std::mutex> lock(mutex_);
  ++finished_;
  finishedChanged_.notify_all();
}

bool LinkInbox::Await(int count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Calls that finished before the wait began count too.
  return finishedChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return finished_ >= count; });
}
