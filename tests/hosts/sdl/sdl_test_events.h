// What the tests of the real SDL host (under the dummy video driver) need to play the desktop's
// part: the one window the host opened, and key events pushed into SDL's queue as a keyboard would
// send them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

// The host's window; nullptr before it opened one.
inline SDL_Window* HostWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

// One press (SDL_KEYDOWN) or release (SDL_KEYUP) of a key, with the modifiers held and whether it
// is the desktop's repeat.
inline void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                    Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = SDL_GetWindowID(HostWindow());
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}
