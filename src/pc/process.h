#pragma once

#include <cstdint>
#include <string>
#include <vector>

void SetProgramArguments(std::vector<std::string> arguments);  // without the program name
const std::vector<std::string>& ProgramArguments();
int64_t FreeMemory();
// The program has replaced a file of its own (the high-score table): the host keeps it lasting.
void FilesChanged();
[[noreturn]] void EndProgram(int exitCode);
// While the program ends: the status EndProgram was given (a recording notes it).
int ProgramEndStatus();

// Exit statuses of failures that must decide how the program ends, whatever ends it afterwards
// (a closed window, a script that runs out): the table that could not be saved, then the run's
// own output (a dump or a sound file) that could not be written.
inline constexpr int SaveFailedExitCode = 1;
inline constexpr int OutputFailedExitCode = 2;
// Notes such a failure; EndProgram then ends with the most serious one noted (the lowest status)
// instead of the status it is given.
void NoteFailure(int exitCode);
int NotedFailure();        // 0 while nothing has failed
void ClearNotedFailure();  // for tests, which go on after a failure they caused
