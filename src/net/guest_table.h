// The places a match's owner adds to its table, joined to the guest's own table: the guest keeps
// a record of the match it played as well. Only the new places travel, ranked into the guest's
// table by the table's own rule; a guest's file that cannot be read whole is left as it is.
#pragma once

#include <string>
#include <vector>

#include "scores/high_score_file.h"

// The entries of after that before does not hold (as many times as it holds them more), best
// first. Both are tables as the file holds them.
std::vector<HighScoreEntry> NewPlaces(const std::string& before, const std::string& after);
// The table guest (the file's bytes, empty for none) with places ranked in, as the file holds it.
// The game's own table is left as it was.
std::string WithPlaces(const std::string& guest, const std::vector<HighScoreEntry>& places);
