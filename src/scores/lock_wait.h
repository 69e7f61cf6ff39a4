// Taking the lock on the high-score file while another program holds it: the game keeps asking,
// says on the screen and on standard error that it waits, and lets the player give up with Esc.
#pragma once

#include <memory>
#include <string>

#include "pc/dos/high_score_file_calls.h"

// The lock on path (as ResolveHighScoreFile gives it): held, or one that cannot be taken at all,
// whose error says why. While another program holds it the game asks again and again, with a
// message over the table's head that goes again once the lock is taken. Esc gives up: the places
// stay on the screen, the player is told that they were not saved, and the next key ends the
// program with ExitStatus::SaveFailed (as does anything else that ends it from there on).
std::unique_ptr<HighScoreFileLock> WaitForHighScoreLock(const std::string& path);
