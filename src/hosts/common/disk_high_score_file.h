// The table file on the machine's own file system: what a host does when the game asks for it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pc/dos/table_file.h"
#include "pc/host.h"

std::string DiskResolveTableFile(const std::string& name);
TableFileRead DiskReadTableFile(const std::string& path);
std::unique_ptr<TableFileLock> DiskLockTableFile(const std::string& path);
std::optional<SaveFailure> DiskReplaceTableFile(const Replacement& replacement);

// A host whose game files are on the machine's own file system.
class DiskHost : public Host {
 public:
  std::string ResolveTableFile(const std::string& name) override {
    return DiskResolveTableFile(name);
  }
  TableFileRead ReadTableFile(const std::string& path) override { return DiskReadTableFile(path); }
  std::unique_ptr<TableFileLock> LockTableFile(const std::string& path) override {
    return DiskLockTableFile(path);
  }
  std::optional<SaveFailure> ReplaceTableFile(const Replacement& replacement) override {
    return DiskReplaceTableFile(replacement);
  }
};
