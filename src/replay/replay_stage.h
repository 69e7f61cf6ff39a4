// What a host does for a recording or a replay besides answering the game: it tells the time of
// the run, and while a replay answers for it, it keeps pace, shows, sounds and fetches its events.
#pragma once

#include <cstdint>
#include <string>

#include "replay/recording.h"

// Where a follower's own input goes while a live replay answers the game: to the match's owner.
class FollowerInput {
 public:
  virtual ~FollowerInput() = default;
  // One byte as the PC keyboard's buffer holds it: a character, or 0 and then the scan code.
  virtual void Key(uint8_t byte) = 0;
  virtual void Shifts(bool bothHeld) = 0;
};

class ReplayStage {
 public:
  virtual ~ReplayStage() = default;

  // The host's time since it started, in milliseconds: a recording notes when each answer came.
  virtual int64_t RunMs() = 0;
  // How far the host's own time moves on with each poll that finds no key and each clock read:
  // 1 ms for a virtual clock, 0 for a real one.
  virtual int TickMs() const = 0;
  // Within a run of quiet calls, the time may drift by less than this before a recording notes
  // it: a real clock moves on all the time, and noting every millisecond would fill the file.
  virtual int64_t QuietDriftMs() const { return 0; }

  // A replay begins: the keyboard no longer reaches the game.
  virtual void BeginReplay() {}
  // A replay begins that follows a network match live: its entries come as the match goes, so the
  // host keeps no pace of its own and its keys control no replay; what the player types goes to
  // input instead (nullptr for a watcher, whose keys go nowhere).
  virtual void BeginFollowing(FollowerInput* input) {
    (void)input;
    BeginReplay();
  }
  // A live replay waits for the match's next entries: the host draws, fetches its events (the
  // follower's keys among them) and sleeps at most ns, less when an event or the network's wake
  // (Host::AlsoWakeOn) comes.
  virtual void WaitForMore(int64_t ns) { (void)ns; }
  // A replay answered the game's call; the recorded run had then reached runMs. The host keeps to
  // that time, as it would for such a call of its own (it waits, or moves its clock on), draws and
  // fetches its events. keyFound tells what a poll found.
  virtual void Reached(Call call, bool keyFound, int64_t runMs) = 0;
  // A replay saved the high-score file: what it would have written, for a look. Nothing is written
  // by default.
  virtual void ReplaySaved(const std::string& /*path*/, const std::string& /*bytes*/) {}
  // The replay is over at runMs, at its end or where it departed from its recording: the last
  // look.
  virtual void ReplayOver(int64_t /*runMs*/) {}
};
