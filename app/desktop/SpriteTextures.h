#pragma once

#include "ProceduralArt.h"

#include "platform/engine/TaskThread.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <SDL_pixels.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace bv::desktop {

// How a sprite is turned on screen: degrees clockwise, mirrored before turning.
struct SpriteTurn {
  double degrees = 0;
  bool flipX = false, flipY = false;
};

// The painted sprites as renderer textures, cached by (name, look, pixel size). A sprite that
// keeps its size, or shows for the first time, is painted at that size to the whole pixel, so the
// software renderer copies it without scaling (its fast path). A size not asked for in the frame
// before (an element that pulses, pops or flips) is served from a texture a little larger
// instead, sizes rounded up to steps 8 % apart, drawn scaled down: a growing element reuses a few
// textures rather than painting one per frame. Large pictures are painted in bands on several
// threads. A turned or mirrored sprite of a held size (up to 256 × 256 pixels) is turned once
// from the painted pixels, to the whole degree, and kept as a texture of its own: the
// copy each frame is then a plain one instead of SDL's rotation through temporary surfaces.
// Textures unused for ten seconds of frames are dropped. On the software renderer an opaque
// picture shown with a colour (a screen's panel) is kept with that colour already in it, one
// texture per colour, as SDL's own colour modulation would give it: the copy each frame is then a
// plain one rather than SDL's modulated blit.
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
    bool turned = false;  // the turn is in the picture: copy it upright, unmirrored, centred
    bool tinted = false;  // the colour asked for is in the picture: copy it unmodulated
  };
  // `sprite` for about `width` × `height` output pixels, turned by `turn` when the size is held;
  // no texture when either is below half a pixel or the renderer cannot make one. `tint` is the
  // colour (0 to 255 a channel) it is to be drawn in.
  Painted Get(const std::string& sprite, const ArtLook& look, float width, float height, const SpriteTurn& turn = {},
              SDL_Color tint = {255, 255, 255, 255});
  // For `sprite` hidden this frame (under an opaque screen): counts the request as Get would, but
  // paints nothing, so the sizes painted once it shows are those it would have had.
  void Unseen(const std::string& sprite, const ArtLook& look, float width, float height);
  // Call once per drawn frame.
  void EndFrame();

  size_t size() const { return cache_.size(); }
  long paintedCount() const { return painted_; }
  // The pixel size of the texture that serves a passing size of `pixels`.
  static int Bucket(float pixels);
  // The largest side painted; a larger sprite is drawn scaled up.
  static constexpr int kLargest = 4096;

 private:
  struct Entry {
    Painted painted;  // no texture yet while only hidden sprites asked for it
    long lastUsed = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, kept for turning (pictures small enough to turn)
  };
  // Get, or with `paint` false Unseen (which answers no texture).
  Painted Serve(const std::string& sprite, const ArtLook& look, float width, float height, const SpriteTurn& turn,
                SDL_Color tint, bool paint);
  // The cached entry for `key`, painted at `w` × `h` when missing (with `paint`; else kept
  // unpainted), with `tint` in it when given; null when no texture can be made.
  Entry* Cached(const std::string& key, const std::string& sprite, const ArtLook& look, int w, int h, bool paint,
                const SDL_Color* tint = nullptr);
  // `sprite` painted at `w` × `h` into `out` (w × h × 4 bytes), in the renderer's byte order, with
  // `tint` in it when given.
  void PaintPixels(std::uint8_t* out, const std::string& sprite, const ArtLook& look, int w, int h,
                   const SDL_Color* tint);
  // A texture holding `w` × `h` RGBA `pixels`, cached under `key`; `opaque` when every pixel is
  // known to be covered, else they are looked at.
  Entry* Store(const std::string& key, const std::string& sprite, const std::vector<std::uint8_t>& pixels, int w, int h,
               bool opaque = false);
  // A `w` × `h` texture in the renderer's format, or null (logged).
  SDL_Texture* MakeTexture(const std::string& sprite, int access, int w, int h);
  // `texture` cached under `key`.
  Entry* Keep(const std::string& key, SDL_Texture* texture, int w, int h, bool opaque);

  SDL_Renderer* renderer_;
  // The renderer's own texture format, when it has 32 bits a pixel: copies need no conversion.
  std::uint32_t format_;
  bool bgra_;  // that format is B, G, R, A in memory: sprites are painted in that order
  bool software_;  // SDL's software renderer: it modulates a copy with its own arithmetic
  // Painted textures by "name@WxH"; exact sizes and passing ones share it.
  std::unordered_map<std::string, Entry> cache_;
  // Exact sizes not painted yet, with the last frame that asked for each.
  std::unordered_map<std::string, long> asked_;
  // Sprites (with their looks) asked for so far.
  std::unordered_set<std::string> seen_;
  long frame_ = 0;
  long painted_ = 0;
  // Threads that paint bands of large pictures beside the one that asks.
  std::vector<std::unique_ptr<TaskThread>> helpers_;
};

}  // namespace bv::desktop
