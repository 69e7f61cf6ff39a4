// Where a screenshot goes. A game started from a terminal puts it into the current folder, where
// the player stands; one started from the desktop's menu (DUVO_DIR=xdg) has no folder of the
// player's choosing and puts it where the desktop keeps pictures, as xdg-user-dir finds them.
#pragma once

#include <functional>
#include <string>

struct ScreenshotFolder {
  std::string Path = ".";
  std::string Shown;  // how the title names it, the home folder as "~"; empty for the current one
};

// The value that the text of a user-dirs.dirs file gives XDG_PICTURES_DIR, read as the shell that
// xdg-user-dir sources it into would (the last assignment holds, $HOME is put in); empty where it
// gives none that is absolute.
std::string PicturesDirIn(const std::string& text, const std::string& home);

// The user's pictures folder: XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config), else from the environment, else ~/Pictures; empty where none is absolute. lookup
// returns the value of an environment variable or nullptr.
std::string PicturesFolder(const std::function<const char*(const char*)>& lookup);

// The current folder unless fromMenu; then the pictures folder, made if it is missing (where
// there is none, the current folder after all).
ScreenshotFolder ScreenshotFolderFor(bool fromMenu,
                                     const std::function<const char*(const char*)>& lookup);
