// The file system side of the high-score file: where the table really lives, reading it within
// limits, the lock that two programs sharing a directory take, and replacing the file whole.
// Nothing here knows the table's format or shows anything; failures come back as values. The game
// asks the host for each of these (it is an answer that a replay must give back); the host does
// them on the machine's own file system with the functions of disk_high_score_file.h.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Far beyond any table the game writes (at most 4700 bytes plus the names): the rest of a larger
// file is damage and is not read, so that a huge file cannot hold the program up.
inline constexpr size_t MaxHighScoreFileBytes = 64 * 1024;

enum class HighScoreFileState {
  Missing,     // nothing by that name
  Read,        // a regular file, read up to MaxHighScoreFileBytes
  Unreadable,  // it is there, but opening or reading it failed
  NotRegular,  // a directory, a FIFO, a device: never opened
};

struct HighScoreFileRead {
  HighScoreFileState State = HighScoreFileState::Missing;
  std::string Bytes;             // Read: the first MaxHighScoreFileBytes at most
  bool Cut = false;              // Read: the file went on beyond them
  int Error = 0;                 // Unreadable: why; NotRegular: RefusedLinkError for a link
  bool Directory = false;        // NotRegular: it is a directory
  std::optional<uint32_t> Mode;  // the permission bits (POSIX's numbering), whenever learned
};

// A NotRegular read's error for a symbolic link that is not followed, as the kernel refuses
// another user's link in a folder that is sticky and writable by everyone: EACCES, its answer.
inline constexpr int RefusedLinkError = EACCES;

bool SameHighScoreFile(const HighScoreFileRead& a, const HighScoreFileRead& b);

// An advisory lock on path + ".lock" for as long as it lives: whether it was taken, and why not.
class HighScoreFileLock {
 public:
  explicit HighScoreFileLock(int error) : error_(error) {}
  virtual ~HighScoreFileLock() = default;
  HighScoreFileLock(const HighScoreFileLock&) = delete;
  HighScoreFileLock& operator=(const HighScoreFileLock&) = delete;
  virtual void Release() {}
  bool Held() const { return error_ == 0; }
  // Another program holds it: the caller may try again. Any other error is a lock that cannot be
  // taken at all.
  bool Busy() const { return error_ == EWOULDBLOCK; }
  int Error() const { return error_; }  // why it is not held

 private:
  int error_ = 0;
};

// The steps of replacing the file, for the report of one that failed; Locking, the lock that
// could not be taken at all, comes last so that the steps a recording names keep their numbers.
enum class SaveStep {
  Creating,
  Writing,
  Flushing,
  Naming,
  Closing,
  Keeping,
  Renaming,
  Replacing,
  Locking
};

struct SaveFailure {
  SaveStep Step = SaveStep::Creating;
  std::string File;      // what the step worked on, as the report names it
  int Error = 0;         // errno, or NotRegularError
  bool Unnamed = false;  // the step worked on the new file beside file, which had no name yet
};

// The error of a name that is not a regular file and so is never replaced.
inline constexpr int NotRegularError = -1;

struct Replacement {
  std::string Path;              // the file to replace, as ResolveHighScoreFile gives it
  std::string Bytes;             // its new content
  std::optional<uint32_t> Mode;  // the new file's permission bits; none keeps the usual ones
  bool KeepOld = false;          // keep the old file under another name
  // That name (path + ".bak" when empty). It never replaces anything: a name already taken is a
  // Keeping failure with EEXIST (EISDIR for a directory), and nothing else has happened.
  std::string KeepAs;
};

// The path of the file that name stands for: symbolic links are followed to the file they name,
// which need not exist yet, so that a save replaces that file in its own directory. Only where the
// kernel would follow them for this user: another user's link in a sticky folder that everyone
// may write is the path itself, which the read reports as NotRegular with RefusedLinkError.
std::string ResolveHighScoreFile(const std::string& name);
HighScoreFileRead ReadHighScoreFile(const std::string& path);
// Taking it waits a moment at most (a tenth of a second) and then answers Busy, so that the game
// can say that it waits and let the player give up while another program holds the lock.
std::unique_ptr<HighScoreFileLock> LockHighScoreFile(const std::string& path);
// Writes the new file beside the old one, unnamed where the file system allows it, flushes it,
// and renames it over the old one, so that a crash or a full disk never leaves half a table.
// Returns the step that failed; the old file is then as it was and nothing new is left beside it.
std::optional<SaveFailure> ReplaceHighScoreFile(const Replacement& replacement);
