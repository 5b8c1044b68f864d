#pragma once

#include "Viewport.h"

#include "platform/engine/World.h"

#include <functional>
#include <optional>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;

namespace bv {
class Camera;
class SceneObject;
class SpriteRenderer;
}  // namespace bv

namespace bv::desktop {

class Feedback;
class SpriteTextures;
class TextPainter;

// Draws a frame of the world into an SDL renderer, the desktop's FrameDrawer:
//  1. the letterbox bars, and the 9:16 view in the camera's background colour;
//  2. screens whose picture is a backdrop (the kitchen wall), behind the world;
//  3. the world's sprites through the orthographic camera (10 units tall), by sorting order,
//     and over them the game's answers to the player (dust, a "+1"), if set;
//  4. every other UI screen over it, depth first in creation order, as touches are routed, then
//     a knocked chef again over the offer that opens, and the flash of a counter that changed;
//  5. the keyboard's focus ring round the focused button;
//  6. the overlay, if set (the sandbox SDKs' banner, ads and consent dialog);
//  7. a note of the desktop's own, while it lasts (a refused screenshot).
// Only active objects and visible renderers are drawn; sprites outside the view are skipped, and
// so is all under a screen whose opaque picture covers the whole view.
class SceneDrawer : public FrameDrawer {
 public:
  SceneDrawer(SDL_Renderer* renderer, SpriteTextures& sprites, TextPainter* text);

  // Renders and presents (the World calls this at the drawing step of each frame).
  void Draw(World& world) override;
  // Renders without presenting, so the picture can be read back (screenshots).
  void Render(World& world);

  // The viewport of the last render, in output pixels.
  const Viewport& viewport() const { return viewport_; }
  // Sprites drawn in the last render.
  int spritesDrawn() const { return spritesDrawn_; }
  void SetOverlay(std::function<void(const Viewport&)> overlay) { overlay_ = std::move(overlay); }
  // The game's answers to the player, drawn into the world and over the screens (null: none).
  void SetFeedback(const Feedback* feedback) { feedback_ = feedback; }
  // Leaves out presenting (benchmarks measure the drawing alone).
  void SetPresent(bool present) { present_ = present; }
  // Runs `then` once, at the start of the frame after the first presented one: work that the
  // window's first frame need not wait for.
  void AfterFirstPresent(std::function<void()> then) { afterFirstPresent_ = std::move(then); }
  // A short line of the desktop's own over the game (a refused screenshot), shown until the
  // world's unscaled clock reaches `untilSeconds`.
  void ShowNote(std::string text, double untilSeconds) {
    note_ = std::move(text);
    noteUntil_ = untilSeconds;
  }

 private:
  struct WorldSprite {
    const SpriteRenderer* renderer;
    const SceneObject* object;
  };
  void CollectSprites(const SceneObject& o);
  // With `hidden` (under a covering screen) only counted with the sprite cache, not drawn.
  void DrawSprite(const WorldSprite& s, const Camera& camera, bool hidden, float alpha = 1);
  void DrawUi(const SceneObject& o, bool hidden);
  // The index in screens_ of the last screen whose picture covers all of `view`, if one does.
  std::optional<size_t> CoveringScreen(const SDL_Rect& view) const;
  void DrawNote();
  void DrawFocusRing(const SceneObject& o);

  SDL_Renderer* renderer_;
  SpriteTextures& sprites_;
  TextPainter* text_;
  Viewport viewport_;
  // This frame's roots to draw, kept between frames for their storage.
  std::vector<SceneObject*> roots_;
  std::vector<const SceneObject*> backdrops_, screens_, worldRoots_;
  std::vector<WorldSprite> queue_;
  int spritesDrawn_ = 0;
  bool present_ = true;
  bool presented_ = false;
  std::string note_;
  double noteUntil_ = 0;
  std::function<void(const Viewport&)> overlay_;
  const Feedback* feedback_ = nullptr;
  std::function<void()> afterFirstPresent_;
  // The camera's view in world units, for culling.
  float viewLeft_ = 0, viewRight_ = 0, viewBottom_ = 0, viewTop_ = 0;
};

}  // namespace bv::desktop
