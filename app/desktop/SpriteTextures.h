#pragma once

#include "ProceduralArt.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace bv::desktop {

// The painted sprites as renderer textures, cached by (name, look, size). A texture is painted
// a little larger than asked (sizes are rounded up to steps 8 % apart) and drawn scaled down, so
// an element that pulses or grows reuses a few textures instead of painting one per frame.
// Textures unused for ten seconds of frames are dropped. Large pictures (panels, the backdrop)
// are painted at their exact size, so the software renderer copies them without scaling.
class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  struct Painted {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;  // every pixel fully covered: drawn without blending when untinted
  };
  // `sprite` for about `width` × `height` output pixels; no texture when either is below half a
  // pixel or the renderer cannot make one.
  Painted Get(const std::string& sprite, const ArtLook& look, float width, float height);
  // Call once per drawn frame.
  void EndFrame();

  size_t size() const { return cache_.size(); }
  long paintedCount() const { return painted_; }
  // The pixel size a request of `pixels` is painted at.
  static int Bucket(float pixels);

 private:
  struct Entry {
    Painted painted;
    long lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  // The renderer's own texture format, when it has 32 bits a pixel: copies need no conversion.
  std::uint32_t format_;
  std::unordered_map<std::string, Entry> cache_;
  long frame_ = 0;
  long painted_ = 0;
};

}  // namespace bv::desktop
