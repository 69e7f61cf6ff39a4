// The files a run writes for the player besides the game's own: a recording and a sound. Each is a
// new file: a name that is taken already, by whatever (a file, a link, a FIFO, a device, a
// folder), is refused, and so is the name of the high-score table's own file, by any spelling or
// link and also before the table exists, so that a typo in a setting never costs the table. No
// existing file is ever opened for them, so nothing waits for a FIFO's reader either.
#pragma once

#include <string>

// Why path cannot be written as a new file, or "" when it can. tableName is the table's file in
// the current folder.
std::string NewFileFault(const std::string& path, const std::string& tableName);

// A new file written under a name of its own beside path (path.PID.tmp), which gets path's name
// only when it is whole, and never replaces a file that appeared there meanwhile. A run that is
// killed leaves it under that name.
class FileUnderTemporaryName {
 public:
  FileUnderTemporaryName() = default;
  ~FileUnderTemporaryName();  // a file never finished is removed
  FileUnderTemporaryName(const FileUnderTemporaryName&) = delete;
  FileUnderTemporaryName& operator=(const FileUnderTemporaryName&) = delete;

  // The new file's descriptor, -1 with error set when it cannot be created.
  int Create(const std::string& path, std::string& error);
  // The file is whole: it gets path's name. false with error set when it cannot, and then it stays
  // under TemporaryPath().
  bool Name(std::string& error);
  // The file is not worth keeping (its writes failed): it goes.
  void Discard();
  const std::string& Path() const { return path_; }
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  std::string path_;
  std::string temporary_;
  bool finished_ = false;
};
