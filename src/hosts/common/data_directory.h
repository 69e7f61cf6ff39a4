// The folder that a start from the desktop menu keeps its files in (DUVO_DIR=xdg): "duvo" in the
// user's data directory. A menu start has no folder of the player's choosing; this one is always
// writable and keeps dhigh.duv out of the home folder.
#pragma once

#include <functional>
#include <string>

struct DataDirectory {
  std::string Path;
  std::string Error;  // one line naming what failed; empty when all is well
};

// $XDG_DATA_HOME/duvo, or $HOME/.local/share/duvo where XDG_DATA_HOME is unset, empty or
// relative (the XDG base directory rules ignore a relative one). lookup returns the value of an
// environment variable or nullptr.
DataDirectory ResolveDataDirectory(const std::function<const char*(const char*)>& lookup);

// The same folder, made with every missing parent (mode 0700, as those rules ask).
DataDirectory MakeDataDirectory(const std::function<const char*(const char*)>& lookup);
