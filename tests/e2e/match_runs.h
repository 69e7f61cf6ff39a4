// Headless programs of one network match, side by side: each runs in a folder of its own with its
// own script, in the background, so that a test can start the owner, wait for its room, start its
// guest, stop the server or kill a program meanwhile, and then collect what each left behind.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "e2e/run_duvo.h"

class MatchRun {
 public:
  // Starts the program in folder (made when missing, with dump/ and the script in it) with the
  // extra settings of env; standard output and error go to out.1 and out.2 there.
  MatchRun(const std::filesystem::path& folder, const std::string& script,
           const std::map<std::string, std::string>& env) {
    run_.Dir = folder;
    std::filesystem::create_directories(folder / "dump");
    { std::ofstream(folder / "script") << script; }
    std::string command = "cd '" + folder.string() +
                          "' && exec env -u DISPLAY DUVO_BACKEND=headless DUVO_SCRIPT=script"
                          " DUVO_DUMP=dump DUVO_WAV=out.wav DUVO_TIME=2024-03-05T10:00:00";
    for (const auto& [k, v] : env) command += " " + k + "='" + v + "'";
    command += " '" DUVO_BINARY "' >out.1 2>out.2";
    pid_ = fork();
    if (pid_ == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~MatchRun() {
    if (pid_ > 0) Kill();
  }
  MatchRun(const MatchRun&) = delete;
  MatchRun& operator=(const MatchRun&) = delete;

  // Waits for the end, at most limit; a program still running then is killed and its status is
  // -1. What it left is read afterwards.
  const DuvoRun& Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!Ended()) {
      if (std::chrono::steady_clock::now() > until) {
        ADD_FAILURE() << "still running after " << limit.count() << " s: " << run_.Dir;
        Kill();
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    run_.Out = Slurp(run_.Dir / "out.1");
    run_.Err = Slurp(run_.Dir / "out.2");
    return run_;
  }

  // Ends it at once, as a machine that goes away does.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    run_.Status = -1;
  }

  // Waits until its standard error holds text; false when it ended or limit passed first.
  bool SaidOnError(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
      if (Slurp(run_.Dir / "out.2").find(text) != std::string::npos) return true;
      if (Ended()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  // Whether it has ended, its status kept when it just did.
  bool Ended() {
    int raw = 0;
    if (pid_ > 0 && waitpid(pid_, &raw, WNOHANG) == pid_) {
      run_.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      pid_ = -1;
    }
    return pid_ <= 0;
  }

  pid_t pid_ = -1;
  DuvoRun run_;
};
