#include "hosts/common/stale_new_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>

namespace {

constexpr long MaxAttempt = 999;  // as many names as a save tries for its new file

// Digits without a leading zero, as std::to_string writes a positive number, at most max.
std::optional<long> Number(std::string_view digits, long max) {
  // Digits alone: from_chars would take a sign, and kill() reads a negative id as a group.
  if (digits.empty() || digits.front() < '1' || digits.front() > '9') return std::nullopt;
  long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value > max)
    return std::nullopt;
  return value;
}

bool IsGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::optional<long> TemporaryNameProcess(std::string_view table, std::string_view entry) {
  constexpr std::string_view Ending = ".tmp";
  if (entry.size() <= table.size() + 1 + Ending.size() || entry.substr(0, table.size()) != table ||
      entry[table.size()] != '.' || entry.substr(entry.size() - Ending.size()) != Ending)
    return std::nullopt;
  std::string_view middle = entry.substr(table.size() + 1);
  middle.remove_suffix(Ending.size());
  const size_t dot = middle.find('.');
  if (dot != std::string_view::npos && !Number(middle.substr(dot + 1), MaxAttempt))
    return std::nullopt;
  // A process id is a positive pid_t; anything larger was never one.
  return Number(middle.substr(0, dot), 0x7fffffff);
}

void RemoveStaleNewFiles(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string table = file.filename().string();
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<long> pid = TemporaryNameProcess(table, entry->d_name);
    if (!pid || *pid == ::getpid()) continue;
    struct stat st {};
    // Only a regular file, never a link (whose target is not ours to judge) nor a folder.
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (IsGone(*pid)) ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);  // closes dirFd as well
}
