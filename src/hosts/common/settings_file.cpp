#include "hosts/common/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// Far more than every setting with the longest path each: anything larger is some other file.
constexpr std::size_t LargestFile = 64 * 1024;

bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

std::string WithoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

// Reads the whole of an open file, at most limit + 1 bytes; false on a read error.
bool ReadAll(int fd, std::size_t limit, std::string& text) {
  char buffer[8192];
  while (text.size() <= limit) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

// The text of the open file, or the reason it is none.
std::string ReadOpenFile(int fd, std::string& text) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  // A FIFO could hold the start; a character device is read like a file (/dev/null for none), and
  // one that never ends stops at the size limit.
  if (!S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) return "not a regular file";
  if (!ReadAll(fd, LargestFile, text)) return std::strerror(errno);
  if (text.size() > LargestFile)
    return "larger than " + std::to_string(LargestFile / 1024) + " KiB, not a settings file";
  return {};
}

}  // namespace

std::optional<SettingsFilePlace> LocateSettingsFile(
    const std::function<const char*(const char*)>& lookup) {
  // An empty DUVO_CONFIG names nothing; the reader refuses it with the other bad settings.
  if (const char* named = lookup("DUVO_CONFIG"); named != nullptr)
    return *named != '\0' ? std::optional<SettingsFilePlace>({named, true}) : std::nullopt;
  // A headless run gives the same run wherever it starts, whatever the player keeps at home.
  if (const char* backend = lookup("DUVO_BACKEND");
      backend != nullptr && std::string_view(backend) == "headless")
    return std::nullopt;
  if (const char* config = lookup("XDG_CONFIG_HOME"); IsAbsolute(config))
    return SettingsFilePlace{WithoutTrailingSlashes(config) + "/duvo/duvo.conf", false};
  if (const char* home = lookup("HOME"); IsAbsolute(home))
    return SettingsFilePlace{WithoutTrailingSlashes(home) + "/.config/duvo/duvo.conf", false};
  return std::nullopt;
}

std::optional<SettingsFile> LoadSettingsFile(const SettingsFilePlace& place, std::string& error) {
  const int fd = ::open(place.Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int reason = errno;
    if (!place.Named && (reason == ENOENT || reason == ENOTDIR)) return std::nullopt;
    error = "cannot read the settings file " + place.Path + ": " + std::strerror(reason);
    return std::nullopt;
  }
  SettingsFile file{place.Path, {}};
  const std::string fault = ReadOpenFile(fd, file.Text);
  ::close(fd);
  if (!fault.empty()) {
    error = "cannot read the settings file " + place.Path + ": " + fault;
    return std::nullopt;
  }
  return file;
}

SettingsResult ReadStartSettings(const std::function<const char*(const char*)>& lookup) {
  const std::optional<SettingsFilePlace> place = LocateSettingsFile(lookup);
  if (!place) return ReadSettings(lookup);
  SettingsResult result;
  const std::optional<SettingsFile> file = LoadSettingsFile(*place, result.Error);
  if (!result.Error.empty()) return result;
  return ReadSettings(lookup, file ? &*file : nullptr);
}
