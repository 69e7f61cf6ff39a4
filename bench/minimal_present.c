/* The least an SDL2 program does to keep a window moving: a 640 x 480 window whose framebuffer is
 * drawn on the CPU and presented every frame at 60 Hz, with the events fetched each frame. The
 * measure that DUVO, which presents only when its screen changes, is set against.
 *
 * Built by bench/side_by_side.sh: cc minimal_present.c $(pkg-config --cflags --libs sdl2)
 */
#include <SDL.h>
#include <stdint.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  /* The window's own framebuffer, not a renderer behind it (which would load OpenGL). */
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    SDL_Log("minimal_present: %s", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal_present", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  if (window == NULL) {
    SDL_Log("minimal_present: %s", SDL_GetError());
    return 1;
  }
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 frameTicks = frequency / 60;
  Uint64 next = SDL_GetPerformanceCounter();
  uint32_t frame = 0;
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface != NULL && surface->format->BytesPerPixel == 4) {
      /* A moving band, so that every frame differs from the last. */
      for (int y = 0; y < surface->h; ++y) {
        uint32_t* row = (uint32_t*)((uint8_t*)surface->pixels + (size_t)y * surface->pitch);
        const uint32_t colour = ((uint32_t)(y + frame) & 64) != 0 ? 0x00555555u : 0x00000000u;
        for (int x = 0; x < surface->w; ++x) row[x] = colour;
      }
      SDL_UpdateWindowSurface(window);
    }
    ++frame;
    next += frameTicks;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (next > now) {
      SDL_Delay((Uint32)((next - now) * 1000 / frequency));
    } else {
      next = now;
    }
  }
}
