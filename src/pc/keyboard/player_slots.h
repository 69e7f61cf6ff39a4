// A player's seven key bindings in the order of the game's binding slots: the key dispatch acts on
// them in this order, and a pad presses whatever its player has bound to one of them. The game's
// slots and the pads' are one thing, so they are named once, here, where both can see it.
#pragma once

enum class PlayerSlot { Left, Rotate, Right, Drop, YinYang, Preview, Guide };
inline constexpr int SlotsPerPlayer = 7;
inline constexpr int PlayerCount = 2;
