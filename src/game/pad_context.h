// Tells the pads what they are for on the screen that begins: each player's seven bindings as
// the strokes they stand for, and the screen's context (pc/keyboard/pad_targets.h). Called where a
// screen begins, so that a remapping made on the title is in force when the next game starts.
#pragma once

#include <optional>

#include "game/key_code.h"
#include "pc/keyboard/pad_targets.h"

// nameOf: in the context Name, the player whose name is typed.
void SetPadContext(PadContext context, int nameOf = 0);

// The stroke a binding stands for: its one character, or 0 and the scan code; none for anything
// else (no key can be bound so, but a binding is only a string).
std::optional<PcKey> BindingStroke(const KeyCode& binding);
