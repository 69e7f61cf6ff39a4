// The two options that a Linux shell expects of every program, --help and --version, which the
// desktop program answers itself, in English, before the game starts: the game's own command line
// knows only /h. Kept apart so that the entry point only asks which one it was.
#pragma once

#include <string>
#include <vector>

enum class ProgramOption { None, Help, Version };

// Help or Version only for that option alone: anything else, "--help /h" too, is the game's.
ProgramOption ProgramOptionOf(const std::vector<std::string>& arguments);

// The usage, the options, and where the settings come from, ending in a line feed.
std::string HelpText();

// "duvo 1.0.0" (buildName), then one line of the licence and the source (commit).
std::string VersionText(const std::string& buildName, const std::string& commit);
