#pragma once

// One game of both players, until both are out and their banners stand, or the Exit key.
void RunGame();
