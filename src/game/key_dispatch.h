// Both players share one keyboard: at most one key per pass of the game loop, compared with all
// 17 bindings, carrying out every action whose binding it matches.
#pragma once

// Takes a waiting key into CurrentKey and acts on it; returns at once when none waits.
void DispatchKey();
