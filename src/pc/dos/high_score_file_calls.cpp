#include "pc/dos/table_file.h"

#include "pc/host.h"

bool SameTableFile(const TableFileRead& a, const TableFileRead& b) {
  if (a.state != b.state) return false;
  if (a.state == TableFileState::Read) return a.bytes == b.bytes && a.cut == b.cut;
  return true;
}

std::string ResolveTableFile(const std::string& name) {
  return CurrentHost().ResolveTableFile(name);
}
TableFileRead ReadTableFile(const std::string& path) {
  return CurrentHost().ReadTableFile(path);
}
std::unique_ptr<TableFileLock> LockTableFile(const std::string& path) {
  return CurrentHost().LockTableFile(path);
}
std::optional<SaveFailure> ReplaceTableFile(const Replacement& replacement) {
  return CurrentHost().ReplaceTableFile(replacement);
}
