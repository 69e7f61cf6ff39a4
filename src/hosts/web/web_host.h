// The browser host: the game on a web page, built with emscripten.
#pragma once

#include <memory>

#include "hosts/common/settings.h"
#include "pc/host.h"

// The canvas, keyboard, speaker, clock and lasting files of a web page, through the functions of
// duvo_library.js. Every wait of the program gives the browser its turn.
std::unique_ptr<Host> MakeWebHost(const Settings& settings);
