#include "SpriteTextures.h"

#include "platform/log/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace bv::desktop {
namespace {

constexpr int kExactBelow = 16;
constexpr int kExactAbove = 320;
constexpr int kLargest = 4096;
constexpr float kStep = 1.08f;
constexpr long kKeepFrames = 600;

}  // namespace

int SpriteTextures::Bucket(float pixels) {
  if (!(pixels > 0)) return 0;
  if (pixels <= kExactBelow || pixels > kExactAbove) return std::min(static_cast<int>(std::ceil(pixels - 1e-3f)), kLargest);
  const float steps = std::ceil(std::log(pixels / kExactBelow) / std::log(kStep) - 1e-4f);
  const int size = static_cast<int>(std::ceil(kExactBelow * std::pow(kStep, steps) - 1e-3f));
  return std::min(std::max(size, static_cast<int>(std::ceil(pixels))), kLargest);
}

SpriteTextures::SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer), format_(SDL_PIXELFORMAT_RGBA32) {
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0 &&
      SDL_BYTESPERPIXEL(info.texture_formats[0]) == 4 && SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0]))
    format_ = info.texture_formats[0];
}

SpriteTextures::~SpriteTextures() {
  for (auto& [key, entry] : cache_) SDL_DestroyTexture(entry.painted.texture);
}

SpriteTextures::Painted SpriteTextures::Get(const std::string& sprite, const ArtLook& look, float width, float height) {
  if (!(width >= 0.5f) || !(height >= 0.5f)) return {};
  const int w = Bucket(width), h = Bucket(height);
  std::string key = sprite;
  if (ProceduralArt::HasLooks(sprite))
    key += "#" + std::to_string(look.skin) + "." + std::to_string(static_cast<int>(look.pose));
  key += "@" + std::to_string(w) + "x" + std::to_string(h);
  auto it = cache_.find(key);
  if (it != cache_.end()) {
    it->second.lastUsed = frame_;
    return it->second.painted;
  }

  Canvas canvas(w, h);
  ProceduralArt::Paint(sprite, look, canvas);
  ++painted_;
  const std::vector<std::uint8_t> pixels = canvas.ToRgba8();
  SDL_Texture* texture = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) {
    log::Error(std::string("cannot make a texture for the sprite \"") + sprite + "\": " + SDL_GetError());
    return {};
  }
  if (format_ == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
  } else {
    std::vector<std::uint8_t> converted(pixels.size());
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4, format_, converted.data(), w * 4);
    SDL_UpdateTexture(texture, nullptr, converted.data(), w * 4);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  bool opaque = true;
  for (size_t i = 3; i < pixels.size() && opaque; i += 4) opaque = pixels[i] == 255;
  const Painted painted{texture, w, h, opaque};
  cache_[key] = {painted, frame_};
  return painted;
}

void SpriteTextures::EndFrame() {
  ++frame_;
  if (frame_ % 120 != 0) return;
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.painted.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace bv::desktop
