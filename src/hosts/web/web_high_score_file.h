// The high-score file of the web page: a record of the browser's lasting storage, read afresh at
// every read and written back alone, under a lock that the page's tabs share.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pc/dos/high_score_file_calls.h"

// The record's name in the browser's storage: the file's path in the folder /duvo, where the
// page has always kept it.
std::string WebStorageKey(const std::string& path);
// The error the game reports for each way the browser's storage fails (WebStorageFailure).
int WebStorageError(int failure);

HighScoreFileRead WebReadHighScoreFile(const std::string& path);
// Busy after a moment while another tab holds the lock, as the lock on a disk answers.
std::unique_ptr<HighScoreFileLock> WebLockHighScoreFile(const std::string& path);
// The browser has the new table, or the save failed: never a save only begun.
std::optional<SaveFailure> WebReplaceHighScoreFile(const Replacement& replacement);
