// Paints the application icon with the game's own art: the classic chef on a warm tile.
//   brimvale_make_icon OUT.png SIZE
#include "Canvas.h"
#include "ChefArt.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

// Exits with 2 for a wrong argument count, 1 when the surface or the PNG fails, and 0 once the
// file is written.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT.png SIZE\n", argv[0]);
    return 2;
  }
  const int size = std::stoi(argv[2]);
  using bv::desktop::Canvas;
  using bv::desktop::Rgba;
  Canvas c(size, size);
  // Painted back to front: the next tile is inset 0.02 further on each side, so this dark one
  // stays visible as a rim.
  c.Fill(Canvas::RoundRect(0.02f, 0.02f, 0.98f, 0.98f, 0.2f), Rgba::Hex(0x6B2E0C), 0, 0, 1, 1);
  c.Fill(Canvas::RoundRect(0.04f, 0.04f, 0.96f, 0.96f, 0.18f),
         Canvas::VerticalGradient(0.04f, Rgba::Hex(0xFFD27A), 0.96f, Rgba::Hex(0xF27A1E)), 0, 0, 1, 1);
  c.Fill(Canvas::Circle(0.5f, 0.52f, 0.36f), Rgba::Hex(0xFFF4DC, 0.55f), 0, 0, 1, 1);
  bv::desktop::ChefArt::Paint(c, 0, bv::desktop::ChefPose::Jump, 0.08f, 0.06f, 0.84f);

  std::vector<std::uint8_t> pixels = c.ToRgba8();
  // The surface borrows the vector's memory, so `pixels` must outlive it. RGBA32 means bytes in R,
  // G, B, A order on any endianness; a row at size 256 is 1024 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                            SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    std::fprintf(stderr, "brimvale_make_icon: %s\n", SDL_GetError());
    return 1;
  }
  // A failed write is kept in `status` instead of returning at once, so the surface is still
  // freed.
  int status = IMG_SavePNG(surface, argv[1]) == 0 ? 0 : 1;
  if (status) std::fprintf(stderr, "brimvale_make_icon: cannot write %s: %s\n", argv[1], IMG_GetError());
  SDL_FreeSurface(surface);
  return status;
}
