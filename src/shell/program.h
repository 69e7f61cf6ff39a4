// The program from start to end: start-up, the title, games and high scores, over and over.
#pragma once

// Start-up and the main cycle; never returns (the program ends through EndProgram).
[[noreturn]] void RunProgram();
