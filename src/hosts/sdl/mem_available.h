// How much memory the machine could still give the program, for the game's free-memory line.
#pragma once

#include <cstdint>

// Bytes available by the kernel's own estimate, at most what a signed 32-bit count holds; 0 where
// the estimate cannot be read.
int64_t MemAvailable();
