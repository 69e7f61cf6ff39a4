// Which program made a recording: its name, version and source, written at the head of every
// recording and checked before a replay.
#pragma once

#include <string>

// "duvo 1.0.0": recordings play only on the version that made them.
std::string BuildName();
// The source the program was built from, as far as the build knew it ("unknown" without git).
std::string BuildCommit();
