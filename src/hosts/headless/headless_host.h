// The headless host (DUVO_BACKEND=headless): the program run from a script on a virtual clock,
// with no window and no sound device, so that the same script always gives the same run; in a
// network match its clock keeps to the wall clock, so that two of them can play one match.
#pragma once

#include <memory>
#include <string>

#include "hosts/common/settings.h"
#include "pc/host.h"

// The host for tests, replays and benchmarks: a script for input, a virtual clock, screen dumps
// and a WAV file of the speaker. On a bad script line error names the line and nullptr is returned.
std::unique_ptr<Host> MakeHeadlessHost(const Settings& settings, std::string& error);
