#include "replay/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// As the kernel gives up on a chain of links.
constexpr int MostLinks = 40;
constexpr int MostTemporaryNames = 100;

using Place = std::pair<std::string, std::string>;  // a folder's real path and a name in it

std::pair<std::string, std::string> Split(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string out = real;
  std::free(real);
  return out;
}

// Where the table's file is, and where each link on the way to it points, whether it exists or
// not: a save writes at the end of the chain.
std::vector<Place> TablePlaces(const std::string& tableName) {
  std::vector<Place> places;
  Place at{RealPath("."), tableName};
  for (int i = 0; i < MostLinks && !at.first.empty(); ++i) {
    places.push_back(at);
    char target[PATH_MAX];
    const std::string full = at.first + "/" + at.second;
    const ssize_t n = ::readlink(full.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) == sizeof target) break;
    std::string next(target, static_cast<size_t>(n));
    if (next[0] != '/') next = at.first + "/" + next;
    auto [folder, name] = Split(next);
    at = {RealPath(folder), name};
  }
  return places;
}

std::string Taken(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return std::strerror(EEXIST);
  return "not a regular file";
}

}  // namespace

std::string NewFileFault(const std::string& path, const std::string& tableName) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return Taken(st);
  if (errno != ENOENT) return std::strerror(errno);
  const auto [folder, name] = Split(path);
  if (name.empty()) return std::strerror(EISDIR);
  const std::string real = RealPath(folder);
  if (real.empty()) return std::strerror(errno);
  for (const Place& table : TablePlaces(tableName))
    if (table.first == real && table.second == name) return "it is the high-score table's file";
  return "";
}

FileUnderTemporaryName::~FileUnderTemporaryName() {
  if (!finished_) Discard();
}

void FileUnderTemporaryName::Discard() {
  if (!temporary_.empty() && !finished_) ::unlink(temporary_.c_str());
  finished_ = true;
}

int FileUnderTemporaryName::Create(const std::string& path, std::string& error) {
  path_ = path;
  const std::string base = path + "." + std::to_string(::getpid());
  for (int n = 0; n < MostTemporaryNames; ++n) {
    const std::string name = base + (n == 0 ? "" : "." + std::to_string(n)) + ".tmp";
    const int fd =
        ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      temporary_ = name;
      return fd;
    }
    if (errno != EEXIST) break;
  }
  error = std::strerror(errno);
  return -1;
}

bool FileUnderTemporaryName::Name(std::string& error) {
  if (finished_) return true;
  finished_ = true;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // A file system that cannot rename so can still link a name that is free, and only such a name.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
    error = std::strerror(errno);
    return false;
  }
#endif
  if (::link(temporary_.c_str(), path_.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  ::unlink(temporary_.c_str());
  return true;
}
