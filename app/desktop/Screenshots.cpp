#include "Screenshots.h"

#ifndef __EMSCRIPTEN__
#include "platform/engine/LibraryCalls.h"
#endif

#include <SDL.h>
#include <SDL_image.h>

#include <ctime>
#include <filesystem>

namespace bv::desktop {
namespace {

using SavePng = int (*)(SDL_Surface*, const char*);

// SDL2_image's PNG writer, or null with `error` saying why. Only that one call is wanted of the
// library, and the picture formats it reads pull a dozen libraries into the process, so on the
// desktop it is loaded at the first screenshot rather than at every start. Loaded once.
SavePng LoadSavePng(std::string& error) {
#ifdef __EMSCRIPTEN__
  (void)error;
  return IMG_SavePNG;  // linked in: a page has no dlopen
#else
  static std::string failure;
  static const SavePng loaded = [] {
    SavePng call = nullptr;
    const bool ok =
        LoadLibraryCalls("libSDL2_image-2.0.so.0", "SDL2_image", failure, [&call](auto bind) { bind(call, "IMG_SavePNG"); });
    return ok ? call : nullptr;
  }();
  if (!loaded) error = failure;
  return loaded;
#endif
}

}  // namespace

std::optional<std::string> Screenshots::TakePlayerShot(const std::string& dir, std::string* error) {
  if (!captureAllowed()) {
    if (error) *error = "screenshots are blocked here";
    return std::nullopt;
  }
  // Naming by the wall clock is the app's business, not the game's.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  namespace fs = std::filesystem;
  fs::path path = fs::path(dir) / (std::string("brimvale-") + stamp + ".png");
  for (int n = 2; fs::exists(path); ++n) path = fs::path(dir) / (std::string("brimvale-") + stamp + "-" + std::to_string(n) + ".png");
  if (!Save(path.string(), error)) return std::nullopt;
  return path.string();
}

bool Screenshots::Save(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::path parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
  if (render_) render_();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
  if (!ok && error) *error = std::string("cannot read the frame back: ") + SDL_GetError();
  if (ok) {
    // The frame is opaque; read-back alpha is whatever the renderer left there.
    auto* px = static_cast<Uint8*>(surface->pixels);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px[y * surface->pitch + x * 4 + 3] = 255;
    std::string why;
    const SavePng savePng = LoadSavePng(why);
    ok = savePng && savePng(surface, path.c_str()) == 0;
    if (!ok && error) *error = "cannot write " + path + ": " + (savePng ? std::string(IMG_GetError()) : why);
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace bv::desktop
