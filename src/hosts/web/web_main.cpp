// Entry point of the browser build: the page's address gives the arguments (?h for /h), the
// rest is as on the desktop, the computer at the keyboard too.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "computer/at_the_keyboard.h"
#include "hosts/common/settings.h"
#include "hosts/web/web_host.h"
#include "pc/dos/program.h"
#include "pc/dos/random.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "shell/program.h"

namespace {

// DUVO_COMPUTER, from the page's address: the computer at its players' keys, as on the desktop.
ComputerChoice ComputerOf(const Settings& settings) {
  const ComputerSide side = settings.Computer;
  return {side == ComputerSide::Player1 || side == ComputerSide::Both,
          side == ComputerSide::Player2 || side == ComputerSide::Both, settings.Strength};
}

}  // namespace

int main(int argc, char** argv) {
  const SettingsResult read = ReadSettings([](const char* name) { return std::getenv(name); });
  if (!read.Error.empty()) {
    std::fprintf(stderr, "duvo: %s\n", read.Error.c_str());
    return ExitCode(ExitStatus::BadInput);
  }
  const Settings& settings = read.Values;
  SetFixedSeed(settings.Seed);
  Video.VgaPresent = settings.Vga;
  // lives until the program ends
  SetHost(WithComputer(MakeWebHost(settings), ComputerOf(settings), settings.Seed).release());
  SetProgramArguments(std::vector<std::string>(argv + 1, argv + argc));
  RunProgram();
}
