// The player's settings file, duvo.conf: where the window finds it, how it is read from the disk,
// and the settings of a start made of the environment over it. The program only ever reads it;
// the player writes it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hosts/common/settings.h"

struct SettingsFilePlace {
  std::string Path;
  // DUVO_CONFIG named it: then a missing file is an error, not the usual case of a player who
  // never wrote one.
  bool Named = false;
};

// DUVO_CONFIG where it is given (also headless); otherwise, for the window only,
// $XDG_CONFIG_HOME/duvo/duvo.conf, or $HOME/.config/duvo/duvo.conf where XDG_CONFIG_HOME is unset,
// empty or relative (the XDG base directory rules ignore a relative one). None headless, nor
// without an absolute HOME. lookup returns the value of an environment variable or nullptr.
std::optional<SettingsFilePlace> LocateSettingsFile(
    const std::function<const char*(const char*)>& lookup);

// The file's text; nothing for a file that is not there (unless it was named). A file that is
// there but cannot be read, is a folder or a FIFO, or is too large to be one is an error, one line.
std::optional<SettingsFile> LoadSettingsFile(const SettingsFilePlace& place, std::string& error);

// The settings of this start: the environment over the settings file, if there is one.
SettingsResult ReadStartSettings(const std::function<const char*(const char*)>& lookup);
