// Each player's Nastarovjes as a column of Yin-Yang symbols beside the playfield, one symbol for
// every three, and above 15 a number over the column.
#pragma once

// Brings the player's counter up to date after every change of the count.
void ShowNastarovjes(int player);
