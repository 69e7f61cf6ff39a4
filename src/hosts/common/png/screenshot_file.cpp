/*
 * Saves a picture under a name made from the local time, without ever overwriting a file.
 * SaveScreenshotNow takes the time and passes it to SaveScreenshot, which tries numbered names
 * until one can be created. The open descriptor then goes to WriteNewFile, which owns it from
 * there on and closes it on every path.
 */
#include "hosts/common/png/screenshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/common/png/png_file.h"

namespace {

// Creates the file, which must not exist yet; -1 with errno when it cannot.
int CreateNew(const std::string& path) {
  // With O_EXCL an existing name fails whatever it is, a link (even one to nothing) included.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Writes picture into the new file and closes it; a file not written whole is removed again.
std::string WriteNewFile(int fd, const std::string& path, const ScreenPicture& picture) {
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    const std::string why = std::strerror(errno);
    // Without a stream the descriptor is still open here, and the empty file already exists.
    close(fd);
    unlink(path.c_str());
    return why;
  }
  std::string why = WritePng(file, picture, PngPacking::Small);
  if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
  // CreateNew made this file, so removing it cannot cost the player an older one.
  if (!why.empty()) unlink(path.c_str());
  return why;
}

}  // namespace

std::string ScreenshotName(const std::tm& when, int number) {
  char stamp[64];
  // tm_year counts from 1900 and tm_mon from 0: 125 and 0 give 202501.
  std::snprintf(stamp, sizeof stamp, "duvo-%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900,
                when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
  std::string name = stamp;
  if (number > 1) name += "-" + std::to_string(number);
  return name + ".png";
}

SavedScreenshot SaveScreenshot(const std::string& dir, const ScreenPicture& picture,
                               const std::tm& when, const std::string& shownDir) {
  auto shown = [&shownDir](const std::string& name) {
    return shownDir.empty() ? name : shownDir + "/" + name;
  };
  SavedScreenshot shot;
  for (int number = 1; number <= MostScreenshotsASecond; ++number) {
    shot.Name = ScreenshotName(when, number);
    shot.Shown = shown(shot.Name);
    const std::string path = dir + "/" + shot.Name;
    const int fd = CreateNew(path);
    // Only a taken name is worth another number; an error such as a missing folder would meet
    // every name alike.
    if (fd < 0 && errno == EEXIST) continue;
    const std::string why = fd < 0 ? std::strerror(errno) : WriteNewFile(fd, path, picture);
    if (!why.empty()) shot.Error = "cannot write screenshot " + shot.Shown + ": " + why;
    return shot;
  }
  // The error names the first file of that second, while shot.Name keeps the last one tried.
  shot.Error = "cannot write screenshot " + shown(ScreenshotName(when, 1)) + ": " +
               std::to_string(MostScreenshotsASecond) + " files of that second exist already";
  return shot;
}

SavedScreenshot SaveScreenshotNow(const ScreenshotFolder& folder, const ScreenPicture& picture) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return SaveScreenshot(folder.Path, picture, local, folder.Shown);
}
