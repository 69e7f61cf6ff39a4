// The title screen: its tiling animation of falling pieces, its keys, and the farewell.
#pragma once

// The title: returns when a game is to start, with the game screen shown and its labels written;
// "T" opens the key remapping and draws the title again; Esc ends the program with the farewell.
void TitleScreen();
// The title lines and the tiling animation on page 0, then the finished picture on page 1. A
// title key pressed meanwhile cuts the animation short and is left in LastChar.
void DrawTitle();
// Settles one piece on the title board, draws it, clicks and waits for the clock to move on.
void DropTitlePiece(int kind, int rotation, int column);
// The farewell text in text mode, then the end of the program with status 0.
[[noreturn]] void Farewell();
