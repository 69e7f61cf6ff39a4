#include "pc/keyboard/pause_hold.h"

void HoldWhilePaused(const PcKeyboard& keys, PauseHost& host) {
  if (!keys.Paused()) return;
  host.ShowPaused(true);
  bool silent = false;
  while (keys.Paused()) {
    // A pause that began at the Pause key turns silent when the player leaves during it.
    if (keys.PausedAway() && !silent) {
      host.SilenceSpeaker(true);
      silent = true;
    }
    host.WaitWhilePaused();
  }
  if (silent) host.SilenceSpeaker(false);
  host.ShowPaused(false);
}
