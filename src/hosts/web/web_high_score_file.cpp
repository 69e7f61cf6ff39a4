/*
 * Maps the high-score file's read, lock and replace calls onto the browser's storage functions.
 * Each path first becomes a storage key, and the browser's result codes become the errno values
 * and states that the game's own file code reports. Reading and replacing take no lock themselves,
 * so a caller that needs one holds the WebLock meanwhile.
 */
#include "hosts/web/web_high_score_file.h"

#include <cerrno>
#include <utility>

#include "hosts/web/web_browser.h"

namespace {

// The folder the page's storage has always been seen as (the program's current directory).
const std::string StorageFolder = "/duvo/";

class WebLock : public HighScoreFileLock {
 public:
  WebLock(int handle, int error) : HighScoreFileLock(error), handle_(handle) {}
  ~WebLock() override { WebLock::Release(); }
  void Release() override {
    // A handle of 0 marks a lock never held or already released, so the destructor may follow an
    // explicit Release.
    if (handle_ <= 0) return;
    duvo_web_unlock(handle_);
    handle_ = 0;
  }

 private:
  int handle_;
};

}  // namespace

std::string WebStorageKey(const std::string& path) {
  // "scores" becomes "/duvo/scores", while "/duvo/scores" stays as it is.
  return !path.empty() && path[0] == '/' ? path : StorageFolder + path;
}

int WebStorageError(int failure) {
  switch (failure) {
    case WebStorageQuota:
      return EDQUOT;
    case WebStorageDenied:
      return EACCES;
    default:
      return EIO;
  }
}

HighScoreFileRead WebReadHighScoreFile(const std::string& path) {
  // One byte beyond the limit tells that the file goes on.
  std::string buffer(MaxHighScoreFileBytes + 1, '\0');
  int failure = 0;
  const int length = duvo_web_storage_read(WebStorageKey(path).c_str(), buffer.data(),
                                           static_cast<int>(buffer.size()), &failure);
  HighScoreFileRead read;
  // A missing file is no failure: the result keeps its default state.
  if (length == WebFileMissing) return read;
  if (length == WebFileFolder) {
    read.State = HighScoreFileState::NotRegular;
    read.Directory = true;
    return read;
  }
  if (length < 0) {
    read.State = HighScoreFileState::Unreadable;
    read.Error = WebStorageError(failure);
    return read;
  }
  read.State = HighScoreFileState::Read;
  // A length of MaxHighScoreFileBytes + 1 means the file is too long: Cut is set and the extra
  // byte dropped.
  buffer.resize(static_cast<size_t>(length));
  read.Cut = buffer.size() > MaxHighScoreFileBytes;
  if (read.Cut) buffer.resize(MaxHighScoreFileBytes);
  read.Bytes = std::move(buffer);
  return read;
}

std::unique_ptr<HighScoreFileLock> WebLockHighScoreFile(const std::string& path) {
  const int handle = duvo_web_lock(WebStorageKey(path).c_str());
  if (handle > 0) return std::make_unique<WebLock>(handle, 0);
  // Never null: a failed attempt gives a lock object that holds nothing and carries the error.
  return std::make_unique<WebLock>(0, handle == 0 ? EWOULDBLOCK : ENOLCK);
}

std::optional<SaveFailure> WebReplaceHighScoreFile(const Replacement& replacement) {
  // Without a name of its own, the old file of "scores" is kept as "scores.bak".
  const std::string keepAs = !replacement.KeepOld         ? std::string()
                             : replacement.KeepAs.empty() ? replacement.Path + ".bak"
                                                          : replacement.KeepAs;
  // Empty must stay empty, meaning nothing is kept; WebStorageKey would turn it into "/duvo/".
  const std::string keepKey = keepAs.empty() ? std::string() : WebStorageKey(keepAs);
  const int failure =
      duvo_web_storage_replace(WebStorageKey(replacement.Path).c_str(), replacement.Bytes.data(),
                               static_cast<int>(replacement.Bytes.size()), keepKey.c_str());
  switch (failure) {
    case 0:
      return std::nullopt;
    case WebKeptNameTaken:
      // Both kept-name failures report keepAs, the name in the way, not the file being saved.
      return SaveFailure{SaveStep::Keeping, keepAs, EEXIST};
    case WebKeptNameFolder:
      return SaveFailure{SaveStep::Keeping, keepAs, EISDIR};
    default:
      return SaveFailure{SaveStep::Writing, replacement.Path, WebStorageError(failure)};
  }
}
