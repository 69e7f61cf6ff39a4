// What a link's client threads hand to the game's thread: the messages in the order they came, a
// file descriptor that is readable while any wait, and whether the server is there. The client
// calls in from its own threads; the game takes from its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class LinkInbox {
 public:
  // maxBytes: a larger message is dropped and counted. maxQueued: beyond that many not yet taken,
  // a message is dropped and counted too (0: no bound, for a stream that must arrive whole).
  LinkInbox(size_t maxBytes, size_t maxQueued);
  ~LinkInbox();
  LinkInbox(const LinkInbox&) = delete;
  LinkInbox& operator=(const LinkInbox&) = delete;

  bool Ready() const { return fd_ >= 0; }
  int Fd() const { return fd_; }

  void Arrived(const char* data, size_t size);
  std::vector<std::string> Take();
  void CountDropped() { dropped_.fetch_add(1); }
  int64_t Dropped() const { return dropped_.load(); }

  void SetConnected(bool connected) { connected_.store(connected); }
  bool Connected() const { return connected_.load(); }

  // The client's last call on this inbox is over (its connection closed, its subscription done);
  // Await waits for count of them, up to timeoutMs, and says whether they all came.
  void Finished();
  bool Await(int count, int timeoutMs);

 private:
  const size_t maxBytes_;
  const size_t maxQueued_;
  int fd_ = -1;
  std::mutex mutex_;
  std::condition_variable finishedChanged_;
  std::vector<std::string> queued_;
  int finished_ = 0;
  std::atomic<int64_t> dropped_{0};
  std::atomic<bool> connected_{true};
};
