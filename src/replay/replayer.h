// A host that answers every call of the game from a recording, so that the game takes exactly the
// course it took then. What the game shows and sounds goes to the real host, which keeps the
// recorded pace as the stage; the high-score file is never touched: reads are served from the
// recording, and each save is compared with the one recorded.
#pragma once

#include <memory>
#include <string>

#include "pc/host.h"
#include "replay/entry_source.h"
#include "replay/recording.h"
#include "replay/replay_stage.h"

// A replay whose course departs from its recording, or that is asked after its end, stops with
// ExitStatus::BadInput and one line naming the file, the call, what was recorded and what was
// asked. One whose entries stop before the recording's end (it was cut short) stops the same way
// where they stop, with the line that says where.

std::unique_ptr<Host> MakeReplayer(std::unique_ptr<Host> output, ReplayStage& stage,
                                   const RecordingHeader& header,
                                   std::unique_ptr<EntrySource> entries, const std::string& path);

// A recording in memory.
std::unique_ptr<Host> MakeReplayer(std::unique_ptr<Host> output, ReplayStage& stage,
                                   Recording recording, const std::string& path);
