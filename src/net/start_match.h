// DUVO_HOST_MATCH, DUVO_JOIN and DUVO_WATCH: the run's host made the owner of a network match, its
// guest or a watcher, the same way by both entry points (the desktop's and the page's).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hosts/common/settings.h"
#include "net/match_link.h"
#include "pc/host.h"
#include "replay/recording_sink.h"
#include "replay/run_start.h"

// Reaches the server of settings.NetAddress for role in room; nullptr with error (one line, the
// password never in it) when it cannot.
using LinkOpener = std::function<std::unique_ptr<MatchLink>(
    const std::string& address, MatchRole role, const std::string& room, std::string& error)>;

// What else presses keys at the owner's machine (the computer at the keyboard): it wraps the
// match's keyboard, so that its keys are the machine's own and go to the game wherever its player
// is, as a person's at that keyboard would not.
using AtTheKeyboard = std::function<std::unique_ptr<Host>(std::unique_ptr<Host>)>;

bool WantsMatch(const Settings& settings);

// The owner: host with the guest's keys joined to its keyboard, under a recorder whose text goes to
// the room's stream (and to recordFile too, the run's own DUVO_RECORD, when there is one). Its
// room code goes to standard error as "DUVO room CODE" once the room exists.
// A guest or a watcher: a replay that follows the room's stream, shown and sounded by host; start
// takes the recorded run's. nullptr with error (one line) when the match cannot begin.
std::unique_ptr<Host> StartMatch(std::unique_ptr<Host> host, const Settings& settings,
                                 const std::string& hostName,
                                 std::unique_ptr<RecordingSink> recordFile, RunStart& start,
                                 const LinkOpener& open, const AtTheKeyboard& atTheKeyboard,
                                 std::string& error);
