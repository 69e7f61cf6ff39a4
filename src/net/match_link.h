// The messaging server as a match sees it, whatever carries it there (the C client natively, the
// page's client in the browser). A match is a room: the owner's stream of recording text, which
// the server keeps so that a follower who comes late reads it from the start, and the subject its
// guest's keys go to. Everything that arrives is untrusted bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class MatchRole { Owner, Guest, Watcher };

class MatchLink {
 public:
  virtual ~MatchLink() = default;
  // The owner: one message onto the room's stream.
  virtual void PublishToStream(const std::string& message) = 0;
  // A guest: one message onto the room's key subject.
  virtual void PublishKeys(const std::string& message) = 0;
  // What has arrived since the last call, in order, never waiting: for the owner the messages on
  // the key subject, for a guest or a watcher the stream's from its start.
  virtual std::vector<std::string> Take() = 0;
  // What was published reaches the server before this returns, as far as it can within a moment:
  // the owner's last batch, with the end of its run, must not be lost when the program ends.
  virtual void Flush() {}
  // Whether the server can be reached now; the link reconnects by itself when it comes back.
  virtual bool Connected() const = 0;
  // Readable whenever a message has arrived that Take has not given yet, for a host's waits to end
  // on (Host::AlsoWakeOn); -1 where the host is woken otherwise (the browser).
  virtual int WakeFd() const { return -1; }
  // Sleeps until a message has come or ns have passed, where no host waits yet (before the
  // replay begins): on WakeFd, or as long as asked where there is none. The page's link gives the
  // browser its turn instead, which brings the messages.
  virtual void WaitForMessage(int64_t ns);
  // Messages the link itself dropped (too large for the bounds, a subject it did not ask for).
  virtual int64_t Dropped() const { return 0; }
};
