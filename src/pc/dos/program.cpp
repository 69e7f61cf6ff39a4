/*
 * Holds the arguments and the two statuses behind the program's end; a noted failure outranks the
 * status that EndProgram is given.
 */
#include "pc/dos/program.h"

#include <cstdio>
#include <cstdlib>

#include "pc/dos/console_echo.h"
#include "pc/host.h"

namespace {
std::vector<std::string> Arguments;
ExitStatus Failure = ExitStatus::Ok;  // the most serious failure noted
ExitStatus EndStatus = ExitStatus::Ok;
}  // namespace

void SetProgramArguments(std::vector<std::string> arguments) {
  Arguments = std::move(arguments);
}
const std::vector<std::string>& ProgramArguments() {
  return Arguments;
}

void NoteFailure(ExitStatus status) {
  // OutputFailed (2) followed by SaveFailed (1) leaves 1, and so does the other order.
  if (Failure == ExitStatus::Ok || ExitCode(status) < ExitCode(Failure)) Failure = status;
}
ExitStatus NotedFailure() {
  return Failure;
}
void ClearNotedFailure() {
  Failure = ExitStatus::Ok;
}

ExitStatus ProgramEndStatus() {
  return EndStatus;
}

void EndProgram(ExitStatus status) {
  EndStatus = status;
  EchoFlush();
  std::fflush(stdout);
  if (HostIsSet()) CurrentHost().Shutdown();
  std::fflush(nullptr);
  // Failure is read only here, after Shutdown, so one noted while the host closes still counts.
  std::exit(ExitCode(Failure != ExitStatus::Ok ? Failure : status));
}
