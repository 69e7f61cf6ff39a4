// The new tables that killed saves left under a temporary name beside the high-score file
// ("dhigh.duv.PID.tmp", or "dhigh.duv.PID.N.tmp" when that was taken): nothing else ever
// removes them, so the next save does, once the program that made one is gone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The process id in entry when it is exactly a temporary name of the file table (the file's
// own name, without its folder), as a save names its new file; none for any other name.
std::optional<long> TemporaryNameProcess(std::string_view table, std::string_view entry);

// Removes, in the folder of path, the regular files under such a name whose process no longer
// exists. Best effort: what cannot be looked at or removed stays, and the save goes on.
void RemoveStaleNewFiles(const std::string& path);
