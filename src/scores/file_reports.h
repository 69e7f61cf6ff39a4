// What the player is told when the high-score file cannot be loaded or saved: on the text screen
// in the game's German, and on standard error in English for whoever started the program.
#pragma once

#include <string>
#include <vector>

#include "pc/dos/high_score_file_calls.h"

// Keys typed ahead of a message are not its answer.
void DiscardWaitingKeys();

// The reason for the screen: the common ones in German, others as the system words them.
std::string GermanReason(int error);

// The message of a file that could not be loaded (path is where the table really lives); waits
// for a key so that it can be read.
void ReportUnloadableFile(const std::string& path, const HighScoreFileRead& read);

// Where a save kept the unreadable or damaged file it found, and the names it passed over as
// directories.
struct KeptFile {
  std::string Name;
  std::vector<std::string> Directories;
};

// A directory by a name the old file was to be kept under: a line on standard error (also a
// notice); the German line for the screen comes back.
std::string ReportBackupDirectory(const std::string& name);

// The unreadable or damaged file found at the save is kept: one line on standard error (also a
// notice), and a message on the screen, in the current window, that waits for a key.
void ReportKeptFile(const std::string& path, const HighScoreFileRead& read, const KeptFile& kept);

// Reports the failed save, waits for a key and ends the program with ExitStatus::SaveFailed, also
// when something else ends it while it waits. before is what was there when the save began.
[[noreturn]] void StopOnSaveFailure(const SaveFailure& failure, HighScoreFileState before);
