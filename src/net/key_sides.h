// Which of the two machines of a match a key acts for. The owner plays player 1 and the guest
// player 2: in a game each machine's keys act only for its own player, and the keys that are
// nobody's (the sound, the palette, Exit) act from either side, as at one keyboard. In the name
// entry only the machine of the player whose name it is types; elsewhere both do.
#pragma once

#include "pc/keyboard/pad_targets.h"
#include "pc/keyboard/pc_keys.h"

enum class MatchSide { Owner, Guest };

// The player a side plays.
int PlayerOf(MatchSide side);
// Whether a stroke from side acts on the screen that targets describes.
bool KeyActs(const PadTargets& targets, MatchSide side, const PcKey& stroke);
