// SDL's key events in the PC's terms: which KeyStroke a key press is, which key it was, and
// the key combinations the host keeps for itself. Plain functions of SDL's values, so that a test
// can make up key events without a display.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>

#include "pc/keyboard/key_translation.h"
#include "replay/replay_pace.h"

// The key and its shift state as the PC keyboard saw them. Shift turns Num Lock round for the
// keypad, as on the PC.
KeyStroke StrokeOf(const SDL_Keysym& key);

// One number per physical key (or per key code where SDL knows no physical key), to match a key's
// release with its press.
int64_t KeyIdOf(const SDL_Keysym& key);

// Alt+Enter switches full screen on and off; the game never sees it.
bool TogglesFullscreen(const SDL_Keysym& key);

// Ctrl+F12 takes a screenshot; the game never sees it either.
bool TakesScreenshot(const SDL_Keysym& key);

// Alt+Minus turns the volume down (-1), Alt+Plus up (+1), also on the keypad and with = for +
// where the two share a key; 0 for every other key. The left Alt only: AltGr+Plus types a
// character on some layouts (a ~ on the German one), and the boss screen takes it.
int VolumeStepOf(const SDL_Keysym& key);

// Both Shift keys down in SDL's key state (one flag per SDL_Scancode).
bool BothShiftKeysDown(const Uint8* keyState);

// The keys that control a replay: Space (and Pause), + and - (also on the keypad, and = for +
// where it shares the key), Esc.
ReplayControl ReplayControlOf(const SDL_Keysym& key);
