#pragma once

// The title: returns when a game is to start; Esc ends the program with the farewell.
void TitleScreen();
// The farewell text in text mode, then the end of the program with status 0.
[[noreturn]] void Farewell();
