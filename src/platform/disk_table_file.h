// The table file on the machine's own file system: what a host does when the game asks for it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/table_file.h"

std::string DiskResolveTableFile(const std::string& name);
TableFileRead DiskReadTableFile(const std::string& path);
std::unique_ptr<TableFileLock> DiskLockTableFile(const std::string& path);
std::optional<SaveFailure> DiskReplaceTableFile(const Replacement& replacement);
