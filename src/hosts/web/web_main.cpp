// Entry point of the browser build: the page's address gives the arguments (?h for /h), the
// rest is as on the desktop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/common/settings.h"
#include "hosts/web/web_host.h"
#include "pc/dos/program.h"
#include "pc/dos/random.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  const SettingsResult read = ReadSettings([](const char* name) { return std::getenv(name); });
  if (!read.Error.empty()) {
    std::fprintf(stderr, "duvo: %s\n", read.Error.c_str());
    return ExitCode(ExitStatus::BadInput);
  }
  const Settings& settings = read.Values;
  SetFixedSeed(settings.Seed);
  Video.VgaPresent = settings.Vga;
  SetHost(MakeWebHost(settings).release());  // lives until the program ends
  SetProgramArguments(std::vector<std::string>(argv + 1, argv + argc));
  RunProgram();
}
