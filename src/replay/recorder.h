// A host that hands every call on to the real host and writes each answer into a recording.
#pragma once

#include <memory>
#include <string>

#include "pc/host.h"
#include "replay/recording.h"
#include "replay/recording_file.h"
#include "replay/replay_stage.h"

// inner also serves as the stage; it lives as long as the recorder. nullptr with error set when the
// file cannot be created.
std::unique_ptr<Host> MakeRecorder(std::unique_ptr<Host> inner, ReplayStage& stage,
                                   const RecordingHeader& header, const std::string& path,
                                   std::string& error);
