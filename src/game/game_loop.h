// The game itself: the loop that gives both players their turn, pass by pass, from the first
// piece to the two game-over banners.
#pragma once

// One game of both players, until both are out and their banners stand, or the Exit key.
void RunGame();

// One pass of the game loop: each player's turn, the boss key, one key, the leader mark.
void GamePass();
// Whether the game is over after this pass: both banners complete, or the Exit key taken.
bool GameFinished();
