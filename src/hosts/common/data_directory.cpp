#include "hosts/common/data_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// "/" becomes "", so that the folder's name can follow a slash.
std::string WithoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes each missing folder on the way to path; returns the one line of a failure.
std::string MakeDirectories(const std::string& path) {
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!IsDirectory(part) && ::mkdir(part.c_str(), 0700) != 0) {
      const int error = errno;
      // A folder made meanwhile by another start counts as made.
      if (!IsDirectory(part))
        return "cannot make the directory " + part + ": " + std::strerror(error);
    }
    if (end == std::string::npos) return {};
  }
}

}  // namespace

DataDirectory ResolveDataDirectory(const std::function<const char*(const char*)>& lookup) {
  if (const char* data = lookup("XDG_DATA_HOME"); IsAbsolute(data))
    return {WithoutTrailingSlashes(data) + "/duvo", {}};
  if (const char* home = lookup("HOME"); IsAbsolute(home))
    return {WithoutTrailingSlashes(home) + "/.local/share/duvo", {}};
  return {{}, "DUVO_DIR=xdg needs XDG_DATA_HOME or HOME to be an absolute path"};
}

DataDirectory MakeDataDirectory(const std::function<const char*(const char*)>& lookup) {
  DataDirectory dir = ResolveDataDirectory(lookup);
  if (dir.Error.empty()) dir.Error = MakeDirectories(dir.Path);
  return dir;
}
