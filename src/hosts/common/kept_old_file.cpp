#include "hosts/common/kept_old_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// The answer for a name that is taken: whatever it is, it is never replaced.
SaveFailure Taken(const std::string& name) {
  struct stat st {};
  const bool directory = ::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return {SaveStep::Keeping, name, directory ? EISDIR : EEXIST};
}

// Anything by that name, a dangling link too. A name that cannot be looked at is left to the
// call that uses it, which then says why.
bool Exists(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0;
}

// A rename that never replaces what is at to. Where the kernel or the file system cannot promise
// that, a look first, under the lock that every saving game holds.
int RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  if (Exists(to)) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(from.c_str(), to.c_str());
}

}  // namespace

KeptOldFile::KeptOldFile(const Replacement& r) : path_(r.Path) {
  if (r.KeepOld) name_ = r.KeepAs.empty() ? r.Path + ".bak" : r.KeepAs;
}

KeptOldFile::~KeptOldFile() {
  const int error = errno;
  if (made_ == Made::Linked) ::unlink(name_.c_str());
  if (made_ == Made::MovedAside) PutBack();
  errno = error;
}

std::optional<SaveFailure> KeptOldFile::Link() {
  if (name_.empty()) return std::nullopt;
  if (::link(path_.c_str(), name_.c_str()) == 0) {
    made_ = Made::Linked;
    return std::nullopt;
  }
  if (errno == EEXIST) return Taken(name_);
  if (errno == ENOENT) {  // gone meanwhile: nothing left to keep
    name_.clear();
    return std::nullopt;
  }
  // No hard links here (or none to another user's file): it moves aside once the new file is
  // complete. A name that is taken is said at once, before anything is written.
  if (Exists(name_)) return Taken(name_);
  linkRefused_ = true;
  return std::nullopt;
}

std::optional<SaveFailure> KeptOldFile::MoveAside() {
  if (!linkRefused_) return std::nullopt;
  if (RenameNoReplace(path_, name_) == 0) {
    made_ = Made::MovedAside;
    return std::nullopt;
  }
  if (errno == ENOENT) return std::nullopt;  // gone meanwhile: nothing left to keep
  if (errno == EEXIST) return Taken(name_);
  return SaveFailure{SaveStep::Keeping, name_, errno};
}

void KeptOldFile::PutBack() {
  if (made_ != Made::MovedAside) return;
  RenameNoReplace(name_, path_);
  made_ = Made::Nothing;
}
