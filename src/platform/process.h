/*
 * Declares what the program asks of its process: arguments, free memory and its end.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

void SetProgramArguments(std::vector<std::string> arguments);  // without the program name
const std::vector<std::string>& ProgramArguments();
int64_t FreeMemory();
[[noreturn]] void EndProgram(int exitCode);
