// Entry point of the browser build: the page's address gives the arguments (?h for /h), the
// rest is as on the desktop, the computer at the keyboard and network matches too.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "computer/at_the_keyboard.h"
#include "hosts/common/settings.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_link.h"
#include "net/start_match.h"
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
  Settings settings = read.Values;
  RunStart start{settings.Seed, settings.Vga, std::vector<std::string>(argv + 1, argv + argc)};
  // A followed match's keys are in the owner's stream: nobody plays it here.
  if (!settings.JoinRoom.empty() || !settings.WatchRoom.empty())
    settings.Computer = ComputerSide::Nobody;
  const AtTheKeyboard computer = [&settings](std::unique_ptr<Host> keyboard) {
    return WithComputer(std::move(keyboard), ComputerOf(settings), settings.Seed);
  };
  std::unique_ptr<Host> host = MakeWebHost(settings);
  if (!WantsMatch(settings)) {
    host = computer(std::move(host));
  } else {
    // In a match the computer plays through the match's keyboard, as the owner's own keys do.
    std::string error;
    host =
        StartMatch(std::move(host), settings, "web", nullptr, start, OpenWebLink, computer, error);
    if (!host) {
      std::fprintf(stderr, "%s\n", error.c_str());
      // The page had its turn while the link was opened: a return from main would end with 0.
      std::exit(ExitCode(ExitStatus::BadInput));
    }
  }
  SetFixedSeed(start.Seed);
  Video.VgaPresent = start.Vga;
  SetHost(host.release());  // lives until the program ends
  SetProgramArguments(start.Arguments);
  RunProgram();
}
