// DUVO_RECORD and DUVO_REPLAY: the host of the run, wrapped by a recorder or a replayer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/settings.h"
#include "pc/host.h"
#include "replay/run_start.h"

// host unchanged without either setting. nullptr with error (one line) when the recording cannot
// be created, or cannot be read or was made by another version.
std::unique_ptr<Host> RecordOrReplay(std::unique_ptr<Host> host, const Settings& settings,
                                     const std::string& hostName, RunStart& start,
                                     std::string& error);
