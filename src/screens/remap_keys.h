#pragma once

#include <string>

#include "game/key_code.h"

// The screen that assigns a key to each of the 17 bindings.
void RemapKeys();
// A key as the remapping screen names it: exactly 20 characters.
std::string KeyDescription(const KeyCode& key);
