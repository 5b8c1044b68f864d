#include "GameWindow.h"

#include "Canvas.h"
#include "ChefArt.h"

#include "platform/log/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace bv::desktop {
namespace {

// A window of the asked size, or the largest of that shape that the screen has room for.
void FitToScreen(int& w, int& h) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const float room = std::min({1.f, static_cast<float>(usable.w) / static_cast<float>(w),
                               static_cast<float>(usable.h - 40) / static_cast<float>(h)});
  if (room <= 0.2f || room >= 1) return;
  w = std::max(90, static_cast<int>(static_cast<float>(w) * room));
  h = std::max(160, static_cast<int>(static_cast<float>(h) * room));
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const Def& def, std::string* error) {
  std::unique_ptr<GameWindow> g(new GameWindow());
  int w = std::max(def.width, 90), h = std::max(def.height, 160);
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
  if (!offscreen) FitToScreen(w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  g->window_ = SDL_CreateWindow("Brimvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!g->window_) {
    if (error) *error = std::string("cannot open the game window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(g->window_, 90, 160);

  // Scaled sprites and text are filtered, so nothing looks blocky between cache sizes.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  g->software_ = def.software || offscreen;
  // A software renderer draws into the window's own pixels; without this SDL may present those
  // through an OpenGL texture, which on a machine with no display is a CPU rasteriser too.
  if (g->software_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!g->software_) {
    Uint32 rf = SDL_RENDERER_ACCELERATED;
    if (def.vsync) rf |= SDL_RENDERER_PRESENTVSYNC;
    g->renderer_ = SDL_CreateRenderer(g->window_, -1, rf);
    if (!g->renderer_) log::Info(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
  }
  if (!g->renderer_) {
    g->software_ = true;
    g->renderer_ = SDL_CreateRenderer(g->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!g->renderer_) {
    if (error) *error = std::string("cannot make a renderer for the game window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(g->renderer_, &info) == 0) g->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  return g;
}

GameWindow::~GameWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

DesktopInput::Geometry GameWindow::geometry() const {
  DesktopInput::Geometry g;
  SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
  SDL_GetRendererOutputSize(renderer_, &g.outputWidth, &g.outputHeight);
  return g;
}

// The chef, painted like every other sprite.
void GameWindow::ShowIcon() {
  constexpr int kSize = 64;
  Canvas c(kSize, kSize);
  ChefArt::Paint(c, 0, ChefPose::Jump, 0, 0, 1);
  std::vector<std::uint8_t> pixels = c.ToRgba8();
  if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }
}

void GameWindow::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace bv::desktop
