// The SDL host, the default: the game in a desktop window with its keyboard, pads, sound and
// local clock.
#pragma once

#include <memory>

#include "hosts/common/settings.h"
#include "pc/host.h"

// The window, keyboard, speaker and clock of a desktop. Nothing opens until the program first needs
// the screen.
std::unique_ptr<Host> MakeSdlHost(const Settings& settings);
