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
  int64_t Ms;
  int Hz;  // 0 = off
};

class FakeHost : public DiskHost, private VirtualClock {
 public:
  FakeHost() {
    SetPcTicks(false);
    Ms = 12 * 3600 * 1000;
  }

  // The clock's time since midnight of day 1; the test may set it.
  using VirtualClock::Ms;
  std::deque<uint8_t> Keys;
  bool ShiftsHeld = false;
  bool Insert = false;
  // The date is the test's to set: it stays as it is when the clock runs through midnight.
  Date Today{2000, 1, 1};
  std::vector<ToneEvent> Tones;
  int Bells = 0;
  PadTargets Pads;
  std::vector<PadContext> ReadContexts;

  // Queues characters; an extended key is Extended(scan).
  void Type(const std::string& text) {
    for (unsigned char c : text) Keys.push_back(c);
  }
  void Extended(uint8_t scan) {
    Keys.push_back(0);
    Keys.push_back(scan);
  }

  bool KeyWaiting() override {
    if (Keys.empty()) Tick();
    return !Keys.empty();
  }
  uint8_t ReadKey() override {
    if (Keys.empty()) throw std::runtime_error("FakeHost: ReadKey with no key queued");
    uint8_t k = Keys.front();
    Keys.pop_front();
    ReadContexts.push_back(Pads.Context);
    return k;
  }
  bool BothShiftsHeld() override { return ShiftsHeld; }
  bool InsertToggle() override { return Insert; }
  TimeOfDay GetTimeOfDay() override {
    Tick();
    return TimeOfDayNow();
  }
  Date GetDate() override { return Today; }
  void ToneOn(int hz) override { Tones.push_back({Ms, hz}); }
  void ToneOff() override { Tones.push_back({Ms, 0}); }
  void Bell() override { ++Bells; }
  int64_t FreeMemory() override { return 123456; }
  void Shutdown() override {}
  void SetPadTargets(const PadTargets& targets) override { Pads = targets; }
};

class FakeHostScope {
 public:
  FakeHostScope() { SetHost(&Host); }
  ~FakeHostScope() { SetHost(nullptr); }
  FakeHost Host;
};
