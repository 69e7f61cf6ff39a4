// Both players share one keyboard: at most one key per pass of the game loop, compared with all
// 17 bindings, carrying out every action whose binding it matches.
#pragma once

#include <cstdint>

#include "game/key_code.h"

extern KeyCode CurrentKey;  // the last key taken by the key dispatch
// The last single character read by anyone: the dispatch, the screens, the help pages.
extern uint8_t LastChar;

// Takes a waiting key into CurrentKey and acts on it; returns at once when none waits.
void DispatchKey();
