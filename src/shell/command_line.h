// The program's one optional argument: "/h" shows the help pages, nothing shows the start banner,
// anything else is refused with the usage line.
#pragma once

#include <cstdint>

// The free memory that the start banner showed; kept because the banner took it.
extern int32_t FreeHeap;

// Returns to the start-up, or ends the program with exit code 0 on a bad command line.
void CheckCommandLine();
void StartBanner();
