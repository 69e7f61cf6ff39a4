#pragma once

#include <string>

// "duvo 1.0.0": recordings play only on the version that made them.
std::string BuildName();
// The source the program was built from, as far as the build knew it ("unknown" without git).
std::string BuildCommit();
