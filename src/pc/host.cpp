/*
 * Keeps one pointer to the host and passes the game's free-function calls on to it. SetHost must
 * come before them, as CurrentHost aborts without a host. The two key calls tell the console echo
 * first.
 */
#include "pc/host.h"

#include <cstdio>
#include <cstdlib>

#include "pc/dos/console_echo.h"

namespace {
// Not owned: nothing here deletes it, so the host must outlive every call made through it.
Host* TheHost = nullptr;
}  // namespace

void SetHost(Host* host) {
  TheHost = host;
}

bool HostIsSet() {
  return TheHost != nullptr;
}

Host& CurrentHost() {
  if (TheHost == nullptr) {
    std::fputs("duvo: no host is set\n", stderr);
    std::abort();
  }
  return *TheHost;
}

bool KeyWaiting() {
  EchoKeyWait();
  return CurrentHost().KeyWaiting();
}

uint8_t ReadKey() {
  // Comes first because the host's ReadKey blocks until a key arrives.
  EchoKeyWait();
  return CurrentHost().ReadKey();
}

bool BothShiftsHeld() {
  return CurrentHost().BothShiftsHeld();
}
bool InsertToggle() {
  return CurrentHost().InsertToggle();
}
TimeOfDay GetTimeOfDay() {
  return CurrentHost().GetTimeOfDay();
}
Date GetDate() {
  return CurrentHost().GetDate();
}
void ToneOn(int hz) {
  CurrentHost().ToneOn(hz);
}
void ToneOff() {
  CurrentHost().ToneOff();
}
void Bell() {
  CurrentHost().Bell();
}

int64_t FreeMemory() {
  return CurrentHost().FreeMemory();
}
void FilesChanged() {
  CurrentHost().FilesChanged();
}
void Notice(const std::string& text) {
  CurrentHost().Notice(text);
}
void BossScreenShown(bool shown) {
  CurrentHost().BossScreenShown(shown);
}
void SetPadTargets(const PadTargets& targets) {
  CurrentHost().SetPadTargets(targets);
}
