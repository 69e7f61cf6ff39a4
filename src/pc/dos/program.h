// The program as DOS saw it: its arguments, and its end with an exit status.
#pragma once

#include <string>
#include <vector>

#include "pc/dos/exit_status.h"

void SetProgramArguments(std::vector<std::string> arguments);  // without the program name
const std::vector<std::string>& ProgramArguments();

// Ends the program: the console's last text is written, the host shuts down, and the process ends
// with the most serious failure noted, else with status.
[[noreturn]] void EndProgram(ExitStatus status);
// While the program ends: the status EndProgram was given (a recording notes it).
ExitStatus ProgramEndStatus();

// A failure that must decide how the program ends, whatever ends it afterwards (a closed window, a
// script that runs out): EndProgram then ends with the most serious one noted (the lowest status)
// instead of the status it is given.
void NoteFailure(ExitStatus status);
ExitStatus NotedFailure();  // Ok while nothing has failed
void ClearNotedFailure();   // a failure that was only feared, and tests that go on after one
