// The high-score file on the machine's own file system: what a host does when the game asks for it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pc/dos/high_score_file_calls.h"
#include "pc/host.h"

std::string DiskResolveHighScoreFile(const std::string& name);
HighScoreFileRead DiskReadHighScoreFile(const std::string& path);
std::unique_ptr<HighScoreFileLock> DiskLockHighScoreFile(const std::string& path);
std::optional<SaveFailure> DiskReplaceHighScoreFile(const Replacement& replacement);

// A host whose game files are on the machine's own file system.
class DiskHost : public Host {
 public:
  std::string ResolveHighScoreFile(const std::string& name) override {
    return DiskResolveHighScoreFile(name);
  }
  HighScoreFileRead ReadHighScoreFile(const std::string& path) override {
    return DiskReadHighScoreFile(path);
  }
  std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) override {
    return DiskLockHighScoreFile(path);
  }
  std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& replacement) override {
    return DiskReplaceHighScoreFile(replacement);
  }
};
