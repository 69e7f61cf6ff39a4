#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/settings.h"

// The window, keyboard, speaker and clock of a desktop. Nothing opens until the program first needs
// the screen.
std::unique_ptr<Host> MakeSdlHost(const Settings& settings);
