/*
 * Forwards the file calls to the current host, which must be set first, and compares two reads by
 * value.
 */
#include "pc/dos/high_score_file_calls.h"

#include "pc/host.h"

bool SameHighScoreFile(const HighScoreFileRead& a, const HighScoreFileRead& b) {
  if (a.State != b.State) return false;
  // Error, Mode and Directory are left out: two Unreadable reads match even when their errors
  // differ.
  if (a.State == HighScoreFileState::Read) return a.Bytes == b.Bytes && a.Cut == b.Cut;
  return true;
}

std::string ResolveHighScoreFile(const std::string& name) {
  return CurrentHost().ResolveHighScoreFile(name);
}
HighScoreFileRead ReadHighScoreFile(const std::string& path) {
  return CurrentHost().ReadHighScoreFile(path);
}
std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path) {
  return CurrentHost().LockHighScoreFile(path);
}
std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& replacement) {
  return CurrentHost().ReplaceHighScoreFile(replacement);
}
