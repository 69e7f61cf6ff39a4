// Screenshots on a desktop: a picture of the screen as a PNG file of its own in the folder that
// pictures_folder.h chooses, named after the local time it was taken at. A screenshot never
// replaces a file.
#pragma once

#include <ctime>
#include <string>

#include "hosts/common/png/pictures_folder.h"
#include "pc/video/screen_picture.h"

// duvo-YYYYMMDD-HHMMSS.png for the first shot taken at local time when; the number-th shot of the
// same second (from 2 on) is duvo-YYYYMMDD-HHMMSS-N.png.
std::string ScreenshotName(const std::tm& when, int number);

// The shots of one second that get a name: a folder that has more is not worth another try.
inline constexpr int MostScreenshotsASecond = 999;

struct SavedScreenshot {
  std::string Name;   // the file's name in its folder (on failure the name tried)
  std::string Shown;  // the name, after the folder as the title shows it where that is not empty
  std::string Error;  // "cannot write screenshot SHOWN: why", empty on success
};

// Writes picture into dir under the first of when's names that nothing has taken. Each file is
// created anew: a name that exists, a symbolic link among them, is passed by, never written
// through. shownDir: the folder as the player is told of it, empty for none.
SavedScreenshot SaveScreenshot(const std::string& dir, const ScreenPicture& picture,
                               const std::tm& when, const std::string& shownDir = {});

// The picture into folder at the local time now.
SavedScreenshot SaveScreenshotNow(const ScreenshotFolder& folder, const ScreenPicture& picture);
