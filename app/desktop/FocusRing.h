#pragma once

#include "Viewport.h"

#include "platform/math/Vec.h"

struct SDL_Renderer;

namespace bv::desktop {

class SpriteTextures;

// The keyboard's focus: a ring round the button that Enter would press, drawn alike round the
// game's buttons and the consent dialog's. `center` and `size` are the button's box in reference
// pixels (origin bottom left).
void DrawFocusRing(SDL_Renderer* renderer, SpriteTextures& sprites, const Viewport& viewport, Vec2 center, Vec2 size);

}  // namespace bv::desktop
