// How the program ends, as its exit status: every status DUVO gives, in one place. Scripts, tests
// and outside checks rely on the numbers.
#pragma once

enum class ExitStatus : int {
  Ok = 0,  // the program's own end: Esc on the title, a closed window, the help's end
  // The high-score table could not be saved: decides the status whatever ends the program later.
  SaveFailed = 1,
  NoDisplay = 1,  // the window could not open: there is no display (headless runs without one)
  // The run's own output (a dump, a sound file, a recording) could not be written; noted like a
  // failed save, but less serious.
  OutputFailed = 2,
  // The run could not start or go on as asked: a bad setting, a bad script line, a recording that
  // the game departed from.
  BadInput = 2,
  ScriptEnded = 3,  // the headless script is used up, or its `quit`
};

inline constexpr int ExitCode(ExitStatus status) {
  return static_cast<int>(status);
}
