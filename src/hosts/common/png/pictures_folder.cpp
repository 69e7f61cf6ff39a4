/*
 * Finds the user's pictures folder and prepares it for screenshots. PicturesFolder tries the
 * user-dirs.dirs file, then the environment, then Pictures under the home folder, and takes the
 * first absolute path; PicturesDirIn does the parsing of the file's text. ScreenshotFolderFor
 * makes the folder and shortens the path for display. The environment is read only through the
 * lookup passed in.
 */
#include "hosts/common/png/pictures_folder.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string_view>

namespace {

constexpr std::string_view PicturesName = "XDG_PICTURES_DIR=";
// A user-dirs.dirs holds a line for each of a handful of folders; nothing longer is one.
constexpr std::streamsize LongestDirsFile = 64 * 1024;

// Takes the null that lookup gives for an unset variable, so callers need no check of their own.
bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// A lone "/" stays, as the root would otherwise become an empty path.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The shell's word after the '=': quoted, with its backslashes taken, or bare up to a blank.
std::string ShellWord(std::string_view text) {
  std::string word;
  if (!text.empty() && text.front() == '"') {
    for (size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
      // Inside quotes a backslash goes only before a quote, a backslash, a dollar sign or a
      // backtick; before anything else it stays in the word.
      if (text[i] == '\\' && i + 1 < text.size() &&
          std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos)
        ++i;
      word += text[i];
    }
    return word;
  }
  // Without a blank or other end mark, end is npos and substr takes the whole rest.
  const size_t end = text.find_first_of(" \t#;");
  return std::string(text.substr(0, end));
}

// $HOME or ${HOME} at the start put in: the only variable that user-dirs.dirs uses.
std::string WithHome(const std::string& value, const std::string& home) {
  for (std::string_view name : {std::string_view("$HOME"), std::string_view("${HOME}")}) {
    // The name must end there or be followed by a slash: "$HOME/Bilder" with home "/home/a" gives
    // "/home/a/Bilder", while "$HOMES/x" is left as it is. With no home the result is empty, not a
    // path from the root.
    if (value.compare(0, name.size(), name) == 0 &&
        (value.size() == name.size() || value[name.size()] == '/'))
      return home.empty() ? std::string() : home + value.substr(name.size());
  }
  return value;
}

std::string ReadDirsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(static_cast<size_t>(LongestDirsFile), '\0');
  in.read(text.data(), LongestDirsFile);
  // A file shorter than the buffer makes read fail, but gcount still tells how much came, and the
  // text is cut to that.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Each missing folder on the way made; a failure shows when the shot cannot be written there.
void MakeFolders(const std::string& path) {
  // The search starts at 1 to pass over the root slash. "/home/a/Pictures" is tried as "/home",
  // "/home/a" and, once end is npos, as a whole.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!IsDirectory(part)) ::mkdir(part.c_str(), 0777);  // the umask decides, as for any folder
    if (end == std::string::npos) return;
  }
}

}  // namespace

std::string PicturesDirIn(const std::string& text, const std::string& home) {
  std::string found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::string_view rest = line;
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (rest.compare(0, PicturesName.size(), PicturesName) != 0) continue;
    // Overwritten by each later line for the same name, so the last one counts, as it would in a
    // shell.
    found = WithHome(ShellWord(rest.substr(PicturesName.size())), home);
  }
  // A relative value gives the empty string, which sends PicturesFolder on to its next source.
  return IsAbsolute(found.c_str()) ? WithoutTrailingSlashes(found) : std::string();
}

std::string PicturesFolder(const std::function<const char*(const char*)>& lookup) {
  const char* homeValue = lookup("HOME");
  const std::string home =
      IsAbsolute(homeValue) ? WithoutTrailingSlashes(homeValue) : std::string();
  const char* config = lookup("XDG_CONFIG_HOME");
  std::string dirsFile;
  // A relative XDG_CONFIG_HOME is passed over like an unset one, and .config in the home folder is
  // used.
  if (IsAbsolute(config)) {
    dirsFile = WithoutTrailingSlashes(config) + "/user-dirs.dirs";
  } else if (!home.empty()) {
    dirsFile = home + "/.config/user-dirs.dirs";
  }
  if (!dirsFile.empty()) {
    const std::string fromFile = PicturesDirIn(ReadDirsFile(dirsFile), home);
    if (!fromFile.empty()) return fromFile;
  }
  if (const char* fromEnvironment = lookup("XDG_PICTURES_DIR"); IsAbsolute(fromEnvironment))
    return WithoutTrailingSlashes(fromEnvironment);
  return home.empty() ? std::string() : home + "/Pictures";
}

ScreenshotFolder ScreenshotFolderFor(bool fromMenu,
                                     const std::function<const char*(const char*)>& lookup) {
  // The folder stays empty unless the shot comes from the menu, and nothing is made on disk.
  if (!fromMenu) return {};
  const std::string path = PicturesFolder(lookup);
  if (path.empty()) return {};
  MakeFolders(path);
  ScreenshotFolder folder{path, path};
  const char* home = lookup("HOME");
  if (IsAbsolute(home)) {
    const std::string prefix = WithoutTrailingSlashes(home);
    // The slash in the comparison keeps a neighbour out: with home "/home/a", "/home/a/Pictures"
    // is shown as "~/Pictures", but "/home/ab" stays whole. A home of "/" is not shortened at all.
    if (prefix != "/" && (path == prefix || path.compare(0, prefix.size() + 1, prefix + "/") == 0))
      folder.Shown = "~" + path.substr(prefix.size());
  }
  return folder;
}
