// The floor for the game's start-up: a program that opens the game's window the way GameWindow
// does on SDL's offscreen driver (same size and flags, the software renderer drawing straight
// into the window's pixels), presents one cleared frame and ends there, as `brimvale play` does
// for the benchmark with BRIMVALE_EXIT_AT_FIRST_FRAME. startup_bench times both as whole
// processes. With --default-framebuffer it leaves SDL's own choice of how the window's pixels are
// presented (on the offscreen driver, through an OpenGL texture drawn by a CPU rasteriser), as a
// program that sets no hints does.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const bool defaultFramebuffer = argc > 1 && std::strcmp(argv[1], "--default-framebuffer") == 0;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("Brimvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  if (!defaultFramebuffer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  std::_Exit(0);
}
