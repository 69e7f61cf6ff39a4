#include "hosts/common/disk_high_score_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "hosts/common/kept_old_file.h"
#include "hosts/common/link_rule.h"
#include "hosts/common/stale_new_files.h"

namespace {

constexpr int MaxLinkHops = 40;  // as the kernel allows before it says ELOOP
// Another program's save takes a moment; longer, and the game tells the player that it waits.
constexpr int LockTryMs = 100;
constexpr int LockPollMs = 10;
constexpr mode_t NewFileMode = 0666;  // less the umask, as any new file
constexpr mode_t PermissionBits = 07777;

int OpenRetrying(const std::string& path, int flags, mode_t mode = 0) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string DirectoryOf(const std::string& path) {
  const std::string dir = std::filesystem::path(path).parent_path().string();
  return dir.empty() ? "." : dir;
}

HighScoreFileRead Unopened(int error, std::optional<mode_t> mode) {
  HighScoreFileRead read;
  read.State = error == ENOENT ? HighScoreFileState::Missing : HighScoreFileState::Unreadable;
  read.Error = error == ENOENT ? 0 : error;
  read.Mode = mode;
  return read;
}

// Reads at most one byte beyond the limit, which tells that the file goes on.
bool ReadLimited(int fd, HighScoreFileRead& read) {
  char buffer[8192];
  while (read.Bytes.size() <= MaxHighScoreFileBytes) {
    const size_t wanted = std::min(sizeof buffer, MaxHighScoreFileBytes + 1 - read.Bytes.size());
    const ssize_t n = ::read(fd, buffer, wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    read.Bytes.append(buffer, static_cast<size_t>(n));
  }
  read.Cut = read.Bytes.size() > MaxHighScoreFileBytes;
  if (read.Cut) read.Bytes.resize(MaxHighScoreFileBytes);
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

int FsyncRetrying(int fd) {
  int result = 0;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result;
}

// Best effort: makes the rename itself durable. The new table is complete either way.
void FlushDirectory(const std::string& dir) {
  const int fd = OpenRetrying(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  FsyncRetrying(fd);
  ::close(fd);
}

// The new table's file until it has replaced the old one; whatever it leaves on the way out
// is removed again.
class NewFile {
 public:
  explicit NewFile(const std::string& path) : path_(path) {}
  ~NewFile() { Discard(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Without a name until it is complete, so that a program killed while writing leaves nothing.
  bool CreateUnnamed() {
#ifdef O_TMPFILE
    fd_ = OpenRetrying(DirectoryOf(path_), O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode);
    return fd_ >= 0;
#else
    return false;
#endif
  }

  // A name never used before: one that is already there may be another program's save under
  // the same process id (in another container sharing the directory) or a link to elsewhere.
  bool CreateNamed() {
    for (int attempt = 0;; ++attempt) {
      tried_ = CandidateName(attempt);
      fd_ = OpenRetrying(tried_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
      if (fd_ >= 0) name_ = tried_;
      if (fd_ >= 0 || errno != EEXIST || attempt == MaxNames) return fd_ >= 0;
    }
  }

  std::optional<SaveFailure> Fill(const std::string& bytes, std::optional<mode_t> mode) {
    if (!WriteAll(fd_, bytes)) return Failed(SaveStep::Writing);
    if (mode && ::fchmod(fd_, *mode) != 0) return Failed(SaveStep::Writing);
    if (FsyncRetrying(fd_) != 0) return Failed(SaveStep::Flushing);
    return std::nullopt;
  }

  // The complete unnamed file gets a temporary name, through the process's view of its open
  // files. Without that view (no /proc), errno is ENOENT.
  bool GiveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0;; ++attempt) {
      const std::string name = CandidateName(attempt);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = name;
        return true;
      }
      if (errno != EEXIST || attempt == MaxNames) return false;
    }
  }

  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

  // Closes and removes what there is of the file.
  void Discard() {
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
    fd_ = -1;
    name_.clear();
    errno = error;
  }

  // After the rename the name is the table's.
  void Keep() {
    name_.clear();
  }

  bool Unnamed() const {
    return name_.empty();
  }
  const std::string& Name() const {
    return name_;
  }

  SaveFailure Failed(SaveStep step) const {
    if (step == SaveStep::Creating && !tried_.empty()) return {step, tried_, errno};
    return {step, Unnamed() ? path_ : name_, errno, Unnamed()};
  }

 private:
  static constexpr int MaxNames = 999;

  std::string CandidateName(int attempt) const {
    return path_ + "." + std::to_string(::getpid()) +
           (attempt == 0 ? "" : "." + std::to_string(attempt)) + ".tmp";
  }

  std::string path_;
  std::string name_;   // empty while the file has no name
  std::string tried_;  // the last name it was to be created under
  int fd_ = -1;
};

// What a file system or kernel without unnamed files answers; any other refusal (no space, no
// permission) would refuse a named file just the same.
bool UnnamedFilesUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

std::optional<SaveFailure> WriteNewFile(NewFile& file, const Replacement& r) {
  if (file.CreateUnnamed()) {
    if (auto failed = file.Fill(r.Bytes, r.Mode)) return failed;
    if (file.GiveName()) return std::nullopt;
    if (errno != ENOENT) return file.Failed(SaveStep::Naming);
    file.Discard();  // no way to name it (no /proc): the named way from the start
  } else if (!UnnamedFilesUnsupported(errno)) {
    return file.Failed(SaveStep::Creating);
  }
  if (!file.CreateNamed()) return file.Failed(SaveStep::Creating);
  return file.Fill(r.Bytes, r.Mode);
}

}  // namespace

std::string DiskResolveHighScoreFile(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path path = name;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) break;
    // A link the kernel would not follow stays the path: the read then refuses it.
    if (!MayFollowLinkAt(path.string())) break;
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path.string();
}

HighScoreFileRead DiskReadHighScoreFile(const std::string& path) {
  struct stat st {};
  HighScoreFileRead read;
  // Never through a link that the resolving stopped at for the kernel's rule, nor one planted
  // since: neither its target's bytes nor its target's mode are the player's to learn.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && !MayFollowLinkAt(path)) {
    read.State = HighScoreFileState::NotRegular;
    read.Error = RefusedLinkError;
    return read;
  }
  if (::stat(path.c_str(), &st) != 0) return Unopened(errno, std::nullopt);
  read.Mode = st.st_mode & PermissionBits;
  // Never opened for reading, which could wait for ever on a FIFO or never end on a device.
  if (!S_ISREG(st.st_mode)) {
    read.State = HighScoreFileState::NotRegular;
    read.Directory = S_ISDIR(st.st_mode);
    return read;
  }
  // Without waiting even if a FIFO took the file's place since the look above.
  const int fd = OpenRetrying(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return Unopened(errno, read.Mode);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = errno;
    ::close(fd);
    if (S_ISREG(st.st_mode)) return Unopened(error, read.Mode);
    read.State = HighScoreFileState::NotRegular;
    read.Directory = S_ISDIR(st.st_mode);
    return read;
  }
  const bool whole = ReadLimited(fd, read);
  const int error = errno;
  ::close(fd);
  if (!whole) return Unopened(error, read.Mode);
  read.State = HighScoreFileState::Read;
  return read;
}

namespace {

// Who may write the table shares its lock: its group, and read and write for each class of users
// that may write it, beside the table's own read bits. Always the owner's read and write, so that
// a table of mode 000 does not shut its owner out of the lock at the next save.
struct LockShare {
  mode_t Mode = 0;
  gid_t Group = 0;
};

std::optional<LockShare> LockShareOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const mode_t table = st.st_mode & 0666;
  return LockShare{0600 | table | ((table & 0222) << 1), st.st_gid};
}

// Read and write, as a lock across the network needs; a lock file this user may only read still
// locks on the machine's own disks. A link or a FIFO of that name is not followed or waited on.
int OpenLockFile(const std::string& name, mode_t mode, int& error) {
  constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = OpenRetrying(name, O_RDWR | O_CREAT | Flags, mode);
  if (fd >= 0) return fd;
  error = errno;
  if (error != EACCES && error != EROFS) return -1;
  return OpenRetrying(name, O_RDONLY | Flags);  // when this fails too, the first error says why
}

// A lock file of this user's own gets the table's group and at least the table's mode, also one
// that an earlier save made under a stricter umask; another user's is taken as it is. Says whether
// it is shared so now: a refusal (a group this user is not in) changes nothing for this program,
// which holds the lock either way.
bool Share(int fd, const struct stat& lock, const LockShare& share) {
  if (lock.st_uid != ::geteuid()) return false;
  const bool grouped =
      lock.st_gid == share.Group || ::fchown(fd, static_cast<uid_t>(-1), share.Group) == 0;
  const bool open = (lock.st_mode & share.Mode) == share.Mode ||
                    ::fchmod(fd, (lock.st_mode & 0777) | share.Mode) == 0;
  return grouped && open;
}

// Only a regular file locks the table alone: a directory, a FIFO or a device under that name
// would be shared with whatever else uses it. An errno, as a recording holds the lock's answer.
int NotALockFile(const struct stat& st) {
  return S_ISDIR(st.st_mode) ? EISDIR : EOPNOTSUPP;
}

// Tries for a moment and then answers busy, so that the game can say that it waits.
int LockWithin(int fd) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(LockTryMs);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    const int error = errno;
    if (error == EINTR) continue;
    if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(LockPollMs));
  }
}

int TakeLock(const std::string& path, int& error) {
  const std::optional<LockShare> share = LockShareOf(path);
  const int fd = OpenLockFile(path + ".lock", share ? share->Mode : NewFileMode, error);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (!S_ISREG(st.st_mode)) {
    error = NotALockFile(st);
  } else {
    if (share) Share(fd, st, *share);
    error = LockWithin(fd);
  }
  if (error == 0) return fd;
  ::close(fd);
  return -1;
}

class DiskLock : public HighScoreFileLock {
 public:
  DiskLock(int fd, int error) : HighScoreFileLock(error), fd_(fd) {}
  ~DiskLock() override { DiskLock::Release(); }
  void Release() override {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the only descriptor of the lock file releases the lock
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<HighScoreFileLock> DiskLockHighScoreFile(const std::string& path) {
  int error = 0;
  const int fd = TakeLock(path, error);
  return std::make_unique<DiskLock>(fd, error);
}

std::optional<SaveFailure> DiskReplaceHighScoreFile(const Replacement& r) {
  RemoveStaleNewFiles(r.Path);
  KeptOldFile kept(r);
  if (auto failed = kept.Link()) return failed;
  NewFile file(r.Path);
  if (auto failed = WriteNewFile(file, r)) return failed;
  if (!file.Close()) return file.Failed(SaveStep::Closing);
  if (auto failed = kept.MoveAside()) return failed;
  if (std::rename(file.Name().c_str(), r.Path.c_str()) != 0) {
    const int error = errno;
    kept.PutBack();
    return SaveFailure{SaveStep::Renaming, file.Name() + " -> " + r.Path, error};
  }
  file.Keep();
  kept.Keep();
  FlushDirectory(DirectoryOf(r.Path));
  return std::nullopt;
}
