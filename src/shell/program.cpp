#include "shell/program.h"

#include "platform/process.h"

void RunProgram() { EndProgram(0); }
