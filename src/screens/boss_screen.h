#pragma once

// While both Shift keys are held: the editor screen that hides the game, until Esc.
void RunBossScreen();
