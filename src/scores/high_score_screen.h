// The high-score screen after a game: the player's place, the name entry and the table.
#pragma once

// After a game, in text mode: ranks the player's result, takes a name, shows the table.
// Player 1's screen reads the file first; player 2's writes it back.
void RunHighScoreScreen(int player);
