// Runs the real program through the headless host and collects what it leaves behind.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/scratch_dir.h"

struct DuvoRun {
  int Status = -1;
  std::string Out;  // standard output
  std::string Err;  // standard error
  std::filesystem::path Dir;

  std::string File(const std::string& name) const {
    std::ifstream f(Dir / name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  bool Has(const std::string& name) const { return std::filesystem::exists(Dir / name); }
};

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// script goes to a file; env holds extra variables; args are the program's arguments; prefix goes
// before the program's command in the shell (limits, a timeout). Each run has a folder of its own
// in the test's scratch folder, so that runs of one test can be compared.
inline DuvoRun RunDuvo(const std::string& script, const std::string& args = "",
                       const std::map<std::string, std::string>& env = {},
                       const std::string& prefix = "") {
  DuvoRun run;
  run.Dir = NewScratchDir("run");
  std::filesystem::create_directories(run.Dir / "dump");
  { std::ofstream(run.Dir / "script") << script; }
  std::string command = "cd '" + run.Dir.string() + "' && " + prefix +
                        "env -u DISPLAY DUVO_BACKEND=headless" +
                        " DUVO_SCRIPT=script DUVO_DUMP=dump DUVO_WAV=out.wav";
  for (const auto& [k, v] : env) command += " " + k + "='" + v + "'";
  command += " '" DUVO_BINARY "' " + args + " >stdout 2>stderr";
  const int raw = std::system(command.c_str());
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = Slurp(run.Dir / "stdout");
  run.Err = Slurp(run.Dir / "stderr");
  return run;
}

// A run in a folder that outlives it (the table's, shared by the runs of one test), with the script
// and the dumps where the test keeps them, standard output and error in Output + ".1" and ".2".
// Before runs in the shell first (a umask), Env holds extra variables and Prefix goes before the
// program (another user).
struct FolderRun {
  std::filesystem::path Folder;
  std::filesystem::path Script;
  std::filesystem::path Dump;
  std::filesystem::path Output;
  std::string Time = "2024-03-05T10:00:00";
  std::string Before;
  std::string Env;
  std::string Prefix;
};

inline DuvoRun RunDuvoIn(const FolderRun& r) {
  DuvoRun run;
  run.Dir = r.Folder;
  const std::string out = r.Output.string();
  std::ostringstream command;
  command << r.Before << "cd '" << r.Folder.string()
          << "' && env -u DISPLAY DUVO_BACKEND=headless DUVO_SCRIPT='" << r.Script.string()
          << "' DUVO_DUMP='" << r.Dump.string() << "' DUVO_TIME=" << r.Time << " " << r.Env << " "
          << r.Prefix << " '" DUVO_BINARY "' >'" << out << ".1' 2>'" << out << ".2'";
  const int raw = std::system(command.str().c_str());
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = Slurp(out + ".1");
  run.Err = Slurp(out + ".2");
  return run;
}

// A replay of a recorded headless run gives what the run gave: its status, its output, its last
// screen, its sound and the table it saved (a replay keeps that beside its dumps).
inline void ExpectReplayedAsRecorded(const DuvoRun& replayed, const DuvoRun& recorded) {
  EXPECT_EQ(replayed.Status, 3) << replayed.Err;
  EXPECT_EQ(replayed.Err, "");
  EXPECT_EQ(replayed.Out, recorded.Out);
  EXPECT_EQ(replayed.File("dump/final.png"), recorded.File("dump/final.png"));
  EXPECT_EQ(replayed.File("dump/final.txt"), recorded.File("dump/final.txt"));
  EXPECT_EQ(replayed.File("out.wav"), recorded.File("out.wav"));
  EXPECT_EQ(replayed.File("dump/dhigh.duv"), recorded.File("dhigh.duv"))
      << "the table the replay saved is kept beside the dumps";
}
