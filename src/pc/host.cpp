#include "pc/host.h"

#include <cstdio>
#include <cstdlib>

#include "pc/clock/clock.h"
#include "pc/dos/console_echo.h"
#include "pc/keyboard.h"
#include "pc/pads.h"
#include "pc/process.h"
#include "pc/speaker.h"

namespace {
Host* TheHost = nullptr;
std::vector<std::string> Arguments;
int Failure = 0;  // the most serious failure noted, 0 while nothing has failed
int EndStatus = 0;
}  // namespace

void SetHost(Host* host) {
  TheHost = host;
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

void SetProgramArguments(std::vector<std::string> arguments) {
  Arguments = std::move(arguments);
}
const std::vector<std::string>& ProgramArguments() {
  return Arguments;
}
int64_t FreeMemory() {
  return CurrentHost().FreeMemory();
}
void FilesChanged() {
  CurrentHost().FilesChanged();
}
void SetPadTargets(const PadTargets& targets) {
  CurrentHost().SetPadTargets(targets);
}

void NoteFailure(int exitCode) {
  if (Failure == 0 || exitCode < Failure) Failure = exitCode;
}
int NotedFailure() {
  return Failure;
}
void ClearNotedFailure() {
  Failure = 0;
}

int ProgramEndStatus() {
  return EndStatus;
}

void EndProgram(int exitCode) {
  EndStatus = exitCode;
  EchoFlush();
  std::fflush(stdout);
  if (TheHost != nullptr) TheHost->Shutdown();
  std::fflush(nullptr);
  std::exit(Failure != 0 ? Failure : exitCode);
}
