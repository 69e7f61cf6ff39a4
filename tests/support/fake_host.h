// A host for unit tests: keys from a queue, a clock the test sets or lets run, a log of speaker
// requests, what the game last told the pads and the pads' context at every key read. Install it
// with FakeHostScope. Its clock is the virtual clock of the headless host, 1 ms per poll or clock
// read, so that busy waits end; it shows every hundredth.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/common/disk_high_score_file.h"
#include "pc/clock/virtual_clock.h"
#include "pc/host.h"
#include "pc/keyboard/pad_targets.h"

struct ToneEvent {
  int64_t ms;
  int hz;  // 0 = off
};

class FakeHost : public DiskHost, private VirtualClock {
 public:
  FakeHost() {
    SetPcTicks(false);
    ms = 12 * 3600 * 1000;
  }

  // The clock's time since midnight of day 1; the test may set it.
  using VirtualClock::ms;
  std::deque<uint8_t> keys;
  bool shiftsHeld = false;
  bool insert = false;
  // The date is the test's to set: it stays as it is when the clock runs through midnight.
  Date date{2000, 1, 1};
  std::vector<ToneEvent> tones;
  int bells = 0;
  PadTargets pads;
  std::vector<PadContext> readContexts;

  // Queues characters; an extended key is Extended(scan).
  void Type(const std::string& text) {
    for (unsigned char c : text) keys.push_back(c);
  }
  void Extended(uint8_t scan) {
    keys.push_back(0);
    keys.push_back(scan);
  }

  bool KeyWaiting() override {
    if (keys.empty()) Tick();
    return !keys.empty();
  }
  uint8_t ReadKey() override {
    if (keys.empty()) throw std::runtime_error("FakeHost: ReadKey with no key queued");
    uint8_t k = keys.front();
    keys.pop_front();
    readContexts.push_back(pads.context);
    return k;
  }
  bool BothShiftsHeld() override { return shiftsHeld; }
  bool InsertToggle() override { return insert; }
  TimeOfDay GetTimeOfDay() override {
    Tick();
    return TimeOfDayNow();
  }
  Date GetDate() override { return date; }
  void ToneOn(int hz) override { tones.push_back({ms, hz}); }
  void ToneOff() override { tones.push_back({ms, 0}); }
  void Bell() override { ++bells; }
  int64_t FreeMemory() override { return 123456; }
  void Shutdown() override {}
  void SetPadTargets(const PadTargets& targets) override { pads = targets; }
};

class FakeHostScope {
 public:
  FakeHostScope() { SetHost(&host); }
  ~FakeHostScope() { SetHost(nullptr); }
  FakeHost host;
};
