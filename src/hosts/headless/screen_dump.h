// The script's `dump` command: the displayed screen as files that a test compares byte for byte.
#pragma once

#include <string>

// Writes the displayed screen as NAME.png (native size) into dir, and in text mode NAME.txt
// (25 lines of 80 characters, UTF-8). Returns an error text, empty on success.
std::string WriteScreenDump(const std::string& dir, const std::string& name, uint32_t timeMs);
