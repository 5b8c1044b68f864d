/*
 * Draws a focus ring from a sprite texture, sized and placed in output pixels around a box given
 * in reference pixels.
 */
#include "FocusRing.h"

#include "SpriteTextures.h"

#include <SDL_render.h>

#include <cmath>

namespace bv::desktop {

void DrawFocusRing(SDL_Renderer* renderer, SpriteTextures& sprites, const Viewport& viewport, Vec2 center, Vec2 size) {
  // The ring reaches 16 reference pixels beyond the box on each side: at scale 0.5, a box 200 wide
  // gives w = 100 + 2 * 8 = 116.
  const float margin = 16 * viewport.scale();
  const float w = size.x * viewport.scale() + 2 * margin, h = size.y * viewport.scale() + 2 * margin;
  const SpriteTextures::Painted p = sprites.Get("FocusRing", {}, w, h);
  if (!p.texture) return;
  const Vec2 at = viewport.ToOutput(center);
  // A texture of the ring's own size goes on whole pixels, copied unscaled; a larger one is scaled down.
  const bool exact = std::fabs(static_cast<float>(p.width) - w) < 1 && std::fabs(static_cast<float>(p.height) - h) < 1;
  const float dw = exact ? static_cast<float>(p.width) : w, dh = exact ? static_cast<float>(p.height) : h;
  const SDL_FRect dst = exact ? SDL_FRect{std::round(at.x - dw / 2), std::round(at.y - dh / 2), dw, dh}
                              : SDL_FRect{at.x - dw / 2, at.y - dh / 2, dw, dh};
  // SDL keeps these settings on the texture, so a tint or fade left by an earlier draw would
  // otherwise show here.
  SDL_SetTextureColorMod(p.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(p.texture, 255);
  SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
  SDL_RenderCopyF(renderer, p.texture, nullptr, &dst);
}

}  // namespace bv::desktop
