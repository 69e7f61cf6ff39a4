#pragma once

// Start-up and the main cycle; never returns (the program ends through EndProgram).
[[noreturn]] void RunProgram();
