// A host for benchmarks: a clock that stands still, silence, and at most one key that the
// benchmark puts in `pending`, so that only the game's own work is measured.
#pragma once

#include <cstdint>

#include "hosts/common/disk_high_score_file.h"
#include "pc/host.h"

class StillHost : public DiskHost {
 public:
  bool KeyWaiting() override { return Pending != 0; }
  uint8_t ReadKey() override {
    const uint8_t k = Pending;
    Pending = 0;
    return k;
  }
  bool BothShiftsHeld() override { return false; }
  bool InsertToggle() override { return false; }
  TimeOfDay GetTimeOfDay() override { return {12, 0, 0, 0}; }
  Date GetDate() override { return {}; }
  void ToneOn(int) override {}
  void ToneOff() override {}
  void Bell() override {}
  int64_t FreeMemory() override { return 0; }
  void Shutdown() override {}
  uint8_t Pending = 0;
};
