// The keyboard routine in the BIOS's hold state, once for every host: while the Pause key holds the
// program, the call the game made into the keyboard does not come back. Nothing of the game runs
// and the screen stands, while the machine goes on: the timer counts the time of day, the speaker
// sounds the tone it was set to. A host only gives its own wait for events.
#pragma once

#include "pc/keyboard/pc_keyboard.h"

// What a host does while the keyboard holds the program.
class PauseHost {
 public:
  virtual ~PauseHost() = default;
  // Waits for the host's events for a while (bounded, never spinning) and takes them in, so that a
  // key can end the pause; the host's clock runs on meanwhile, and the screen is kept shown.
  virtual void WaitWhilePaused() = 0;
  // The pause begins (true) or is over: the window's title says so.
  virtual void ShowPaused(bool paused) { (void)paused; }
  // The player is away: the speaker is silent (true) until the pause is over, then sounds again
  // the tone the game last set.
  virtual void SilenceSpeaker(bool silent) { (void)silent; }
};

// Returns at once when the keyboard is not paused; else once a key has ended the pause.
void HoldWhilePaused(const PcKeyboard& keys, PauseHost& host);
