// A host that hands every call on to the real host and writes each answer into a recording.
#pragma once

#include <memory>
#include <string>

#include "pc/host.h"
#include "replay/recording.h"
#include "replay/recording_sink.h"
#include "replay/replay_stage.h"
#include "replay/run_start.h"

// inner also serves as the stage; it lives as long as the recorder. The header goes into sink
// first; path names the recording in the messages (a file's, or the match's room).
std::unique_ptr<Host> MakeRecorder(std::unique_ptr<Host> inner, ReplayStage& stage,
                                   const RecordingHeader& header,
                                   std::unique_ptr<RecordingSink> sink, const std::string& path);

// The header this build writes for a run on the host named hostName (its stage's tick) that starts
// from start.
RecordingHeader RunHeader(const std::string& hostName, const ReplayStage& stage,
                          const RunStart& start);
