#include "GameWindow.h"

#include "Canvas.h"
#include "ChefArt.h"
#include "WindowManager.h"

#include "Cli.h"

#include "platform/log/Log.h"
#include "platform/storage/Preferences.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace bv::desktop {
namespace {

constexpr const char* kSizeKey = "windowSize";              // "720x1280", in points
constexpr const char* kFullscreenKey = "windowFullscreen";  // "1" or "0"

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
  // Hidden until it is ready to show as asked (see the end).
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  g->window_ = SDL_CreateWindow("Brimvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!g->window_) {
    if (error) *error = std::string("cannot open the game window: ") + SDL_GetError();
    return nullptr;
  }
  g->windowedWidth_ = w;
  g->windowedHeight_ = h;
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
  // Once the renderer is made, which may make the window anew: a window manager is told to fill
  // the screen before the window shows; without one the window is laid over it once it shows.
  g->coverByHand_ = !WindowManaged(g->window_);
  if (def.fullscreen && !g->coverByHand_) g->SetFullscreen(true);
  SDL_ShowWindow(g->window_);
  if (def.fullscreen && g->coverByHand_) g->SetFullscreen(true);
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

GameWindow::Def GameWindow::Remembered(Def def, bool sizeAsked) {
  if (sizeAsked) return def;
  int w = 0, h = 0;
  if (auto size = storage::Preferences::GetString(kSizeKey); size && app::ParseWindowSize(*size, w, h)) {
    def.width = w;
    def.height = h;
  }
  def.fullscreen = def.fullscreen || storage::Preferences::GetString(kFullscreenKey) == "1";
  return def;
}

bool GameWindow::fullscreen() const {
  return covering_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GameWindow::SetFullscreen(bool on) {
  if (on == fullscreen()) return;
  if (on) {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
  }
  if (!coverByHand_) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // SDL may leave the window at the screen's size (its offscreen driver does).
    if (!on) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    return;
  }
  SDL_Rect screen{windowedX_, windowedY_, windowedWidth_, windowedHeight_};
  if (on && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0) return;
  SDL_SetWindowPosition(window_, screen.x, screen.y);
  SDL_SetWindowSize(window_, screen.w, screen.h);
  covering_ = on;
}

void GameWindow::ToggleFullscreen() { SetFullscreen(!fullscreen()); }

void GameWindow::Remember() const {
  const bool full = fullscreen();
  int w = windowedWidth_, h = windowedHeight_;
  if (!full) SDL_GetWindowSize(window_, &w, &h);
  storage::Preferences::SetString(kSizeKey, std::to_string(w) + "x" + std::to_string(h));
  storage::Preferences::SetString(kFullscreenKey, full ? "1" : "0");
  storage::Preferences::Save();  // logs its own failure; the next start then opens at the default
}

}  // namespace bv::desktop
