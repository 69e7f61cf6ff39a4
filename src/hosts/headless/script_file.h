// The script that DUVO_SCRIPT names, read as the program runs. A regular file is read through once
// before the program starts, so that a bad line stops the run before anything happens; anything
// else (a pipe, a device) can be read only once, and a bad line there ends the run where it is.
#pragma once

#include <memory>
#include <string>

#include "hosts/headless/script_reader.h"
#include "hosts/headless/script_source.h"

class ScriptFile {
 public:
  // The script at path, or none for an empty path. nullptr, and error the one line to report,
  // when it cannot be read or a regular file holds a bad line.
  static std::unique_ptr<ScriptFile> Open(const std::string& path, std::string& error);
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // The next command; false at the end of the script, and then error is the one line to report
  // when it ended at a bad line or a failed read (and empty at its true end).
  bool Next(ScriptCommand& cmd, std::string& error);

 private:
  ScriptFile(std::string path, int fd);

  std::string path_;
  int fd_;  // -1 without a script
  std::unique_ptr<ScriptSource> source_;
  ScriptReader reader_;
};
