// Entry point: read the settings, choose the host, run the game.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "computer/at_the_keyboard.h"
#include "hosts/common/data_directory.h"
#include "hosts/common/program_options.h"
#include "hosts/common/settings.h"
#include "hosts/common/settings_file.h"
#include "hosts/headless/headless_host.h"
#include "hosts/nats/nats_link.h"
#include "hosts/sdl/sdl_host.h"
#include "net/start_match.h"
#include "pc/dos/console_echo.h"
#include "pc/dos/program.h"
#include "pc/dos/random.h"
#include "pc/host.h"
#include "pc/video/video.h"
#include "replay/build_identity.h"
#include "replay/output_file.h"
#include "replay/recording_file.h"
#include "replay/run_recording.h"
#include "scores/high_score_file.h"
#include "shell/program.h"

namespace {

// DUVO_DIR=xdg, as the desktop entry starts the game: its files go to the user's data directory,
// made when missing. false after the one line of a failure.
bool EnterDataDirectory() {
  const DataDirectory dir = MakeDataDirectory([](const char* name) { return std::getenv(name); });
  std::string error = dir.Error;
  if (error.empty() && ::chdir(dir.Path.c_str()) != 0)
    error = "cannot enter the directory " + dir.Path + ": " + std::strerror(errno);
  if (!error.empty()) std::fprintf(stderr, "duvo: %s\n", error.c_str());
  return error.empty();
}

// A recording and a sound are new files, never written over another file or the high-score table:
// a name that is taken stops the run here, before anything is touched. false after the one line.
bool OutputIsNew(const std::string& path, const char* what) {
  if (path.empty()) return true;
  const std::string fault = NewFileFault(path, HighScoreFileName);
  if (!fault.empty())
    std::fprintf(stderr, "duvo: cannot write %s%s: %s\n", what, path.c_str(), fault.c_str());
  return fault.empty();
}

// DELIBERATE(shell-options): "duvo --help" and "duvo --version" answer as every Linux program
// does, in English on standard output with status 0, where the game refuses all but /h. They come
// before the settings, so that a bad one cannot stand in the way of the help; any other command
// line goes to the game untouched. false when the arguments are the game's.
bool AnsweredProgramOption(const std::vector<std::string>& arguments) {
  const ProgramOption option = ProgramOptionOf(arguments);
  if (option == ProgramOption::None) return false;
  const std::string text =
      option == ProgramOption::Help ? HelpText() : VersionText(BuildName(), BuildCommit());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return true;
}

// DUVO_COMPUTER: the computer at its players' keys. It sits below the recorder, so that a recording
// holds its keys like anyone's; a replay has them already and plays without it.
ComputerChoice ComputerOf(const Settings& settings) {
  const ComputerSide side = settings.Computer;
  return {side == ComputerSide::Player1 || side == ComputerSide::Both,
          side == ComputerSide::Player2 || side == ComputerSide::Both, settings.Strength};
}

// The run's host as DUVO_HOST_MATCH, DUVO_JOIN or DUVO_WATCH make it, or as DUVO_RECORD and
// DUVO_REPLAY do; nullptr with error.
// The computer at the keyboard sits below the recorder, so that a recording holds its keys like
// anyone's; in a match it sits above the match's keyboard, whose keys are the owner's own.
std::unique_ptr<Host> MatchOrRecording(std::unique_ptr<Host> host, const Settings& settings,
                                       const std::string& hostName, RunStart& start,
                                       std::string& error) {
  const AtTheKeyboard computer = [&settings, &start](std::unique_ptr<Host> keyboard) {
    return WithComputer(std::move(keyboard), ComputerOf(settings), start.Seed);
  };
  if (!WantsMatch(settings))
    return RecordOrReplay(computer(std::move(host)), settings, hostName, start, error);
  std::unique_ptr<RecordingSink> file;
  if (!settings.RecordFile.empty() && !(file = NewRecordingFile(settings.RecordFile, error)))
    return nullptr;
  return StartMatch(std::move(host), settings, hostName, std::move(file), start, OpenNatsLink,
                    computer, error);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (AnsweredProgramOption(arguments)) return ExitCode(ExitStatus::Ok);
  const SettingsResult read = ReadStartSettings([](const char* name) { return std::getenv(name); });
  if (!read.Error.empty()) {
    std::fprintf(stderr, "duvo: %s\n", read.Error.c_str());
    return ExitCode(ExitStatus::BadInput);
  }
  Settings settings = read.Values;
  // A replay's keys are in its recording, a followed match's in its owner's: nobody plays it
  // here, and the window's title says so.
  if (!settings.ReplayFile.empty() || !settings.JoinRoom.empty() || !settings.WatchRoom.empty())
    settings.Computer = ComputerSide::Nobody;
  if (settings.UserDataDir && !EnterDataDirectory()) return ExitCode(ExitStatus::BadInput);
  if (!OutputIsNew(settings.RecordFile, "the recording ") ||
      (settings.Host == HostKind::Headless && !OutputIsNew(settings.WavFile, "")))
    return ExitCode(ExitStatus::BadInput);
  RunStart start{settings.Seed, settings.Vga, arguments};
  std::unique_ptr<Host> host;
  std::string error;
  if (settings.Host == HostKind::Headless) {
    host = MakeHeadlessHost(settings, error);
    // A headless run is the same run every time: its seed is fixed unless one is given.
    if (!start.Seed) start.Seed = 1;
  } else {
    host = MakeSdlHost(settings);
  }
  if (host)
    host = MatchOrRecording(std::move(host), settings,
                            settings.Host == HostKind::Headless ? "headless" : "sdl", start, error);
  if (!host) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return ExitCode(ExitStatus::BadInput);
  }
  SetFixedSeed(start.Seed);
  Video.VgaPresent = start.Vga;
  SetHost(host.release());  // lives until the process ends
  SetProgramArguments(start.Arguments);
  // Colours in the echo only where a terminal shows them; a pipe or a file gets plain text.
  SetEchoSink([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); },
              isatty(STDOUT_FILENO) != 0);
  RunProgram();
}
