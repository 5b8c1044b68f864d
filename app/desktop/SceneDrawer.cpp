#include "SceneDrawer.h"

#include "ChefArt.h"
#include "Feedback.h"
#include "FocusRing.h"
#include "ProceduralArt.h"
#include "SpriteTextures.h"
#include "TextPainter.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiEventSystem.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace bv::desktop {
namespace {

// The bars around the 9:16 view: the dark wood of a kitchen counter.
constexpr SDL_Color kLetterbox{42, 26, 16, 255};

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color Bytes(const Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

void Tint(const SpriteTextures::Painted& p, const Color& c) {
  // A tinted picture has the colour in it already (and is opaque in it).
  const SDL_Color k = p.tinted ? SDL_Color{255, 255, 255, 255} : Bytes(c);
  SDL_SetTextureColorMod(p.texture, k.r, k.g, k.b);
  SDL_SetTextureAlphaMod(p.texture, k.a);
  SDL_SetTextureBlendMode(p.texture, p.opaque && (p.tinted || c.a >= 1) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A box of `w` × `h` centred at `at`; when the texture is within a pixel of that size, exactly
// the texture's size, so it is copied without scaling.
SDL_FRect Place(Vec2 at, float w, float h, const SpriteTextures::Painted& p) {
  if (std::fabs(static_cast<float>(p.width) - w) < 1 && std::fabs(static_cast<float>(p.height) - h) < 1) {
    w = static_cast<float>(p.width);
    h = static_cast<float>(p.height);
    return {std::round(at.x - w / 2), std::round(at.y - h / 2), w, h};
  }
  return {at.x - w / 2, at.y - h / 2, w, h};
}

// Whether a picture for a `w` × `h` box at `at` covers all of `view` whichever size the cache
// serves (the exact one, or a passing step's). A copy scaled into a box of fractions of a pixel
// must overlap the view by a whole pixel, as its edges are cut to whole ones.
bool Covers(Vec2 at, float w, float h, const SDL_Rect& view) {
  if (std::max(w, h) > static_cast<float>(SpriteTextures::kLargest)) return false;
  const int exactW = static_cast<int>(std::lround(w)), exactH = static_cast<int>(std::lround(h));
  for (const auto& [pw, ph] : {std::pair{exactW, exactH}, {SpriteTextures::Bucket(w), SpriteTextures::Bucket(h)}}) {
    SDL_FRect box = Place(at, w, h, {nullptr, pw, ph});
    if (box.w != static_cast<float>(pw) || box.h != static_cast<float>(ph)) box = {box.x + 1, box.y + 1, box.w - 2, box.h - 2};
    if (box.x > static_cast<float>(view.x) || box.y > static_cast<float>(view.y) ||
        box.x + box.w < static_cast<float>(view.x + view.w) || box.y + box.h < static_cast<float>(view.y + view.h))
      return false;
  }
  return true;
}

// Copies `p` centred at `at` for a `w` × `h` box turned by `turn`: a turned picture as it is, any
// other through SDL's rotation and mirroring.
void Copy(SDL_Renderer* renderer, const SpriteTextures::Painted& p, Vec2 at, float w, float h,
          const SpriteTurn& turn) {
  if (p.turned) {
    const SDL_FRect dst = Place(at, static_cast<float>(p.width), static_cast<float>(p.height), p);
    SDL_RenderCopyF(renderer, p.texture, nullptr, &dst);
    return;
  }
  const SDL_FRect dst = Place(at, w, h, p);
  int flip = SDL_FLIP_NONE;
  if (turn.flipX) flip |= SDL_FLIP_HORIZONTAL;
  if (turn.flipY) flip |= SDL_FLIP_VERTICAL;
  SDL_RenderCopyExF(renderer, p.texture, nullptr, &dst, turn.degrees, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// The screen turn of an object: SDL's degrees clockwise from a y-up rotation about z
// (counterclockwise), and a mirror for each negative scale (`flipX` mirrors once more).
SpriteTurn TurnOf(const SceneObject& o, Vec3 scale, bool flipX) {
  const float z = o.eulerAngles().z;
  return {z == 0 ? 0.0 : -static_cast<double>(z), (scale.x < 0) != flipX, scale.y < 0};
}

const UiImage* Backdrop(const SceneObject& root) {
  const UiImage* image = root.GetComponent<UiImage>();
  return image && ProceduralArt::IsBackdrop(image->sprite) ? image : nullptr;
}

}  // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, SpriteTextures& sprites, TextPainter* text)
    : renderer_(renderer), sprites_(sprites), text_(text) {}

void SceneDrawer::Draw(World& world) {
  if (presented_ && afterFirstPresent_) std::exchange(afterFirstPresent_, nullptr)();
  Render(world);
  if (present_) {
    SDL_RenderPresent(renderer_);
    presented_ = true;
  }
  sprites_.EndFrame();
  if (text_) text_->EndFrame();
}

void SceneDrawer::Render(World& world) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  viewport_ = Viewport::Fit(ow, oh);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, 255);
  SDL_RenderClear(renderer_);

  const SDL_Rect view{static_cast<int>(std::lround(viewport_.x())), static_cast<int>(std::lround(viewport_.y())),
                      static_cast<int>(std::lround(viewport_.width())), static_cast<int>(std::lround(viewport_.height()))};
  SDL_RenderSetClipRect(renderer_, &view);

  // One pass sorts the roots: screens behind the world, screens over it, and world objects. Course
  // pieces outside the stepped window (which holds the view) are out of sight: the world leaves
  // them out, so a long course costs no look at its far parts.
  world.RootsInWindow(roots_);
  backdrops_.clear(), screens_.clear(), worldRoots_.clear();
  for (const SceneObject* root : roots_) {
    if (root->outsideWindow() || !root->activeSelf() || root->destroyPending()) continue;
    if (!root->GetComponent<UiRect>())
      worldRoots_.push_back(root);
    else
      (Backdrop(*root) ? backdrops_ : screens_).push_back(root);
  }
  // Under an opaque screen over the whole view (a loading screen, the menu) nothing shows: what
  // it hides is not painted nor copied, only counted, so it keeps the sizes it would have had.
  const std::optional<size_t> cover = CoveringScreen(view);
  const bool covered = cover.has_value();

  const Camera* camera = world.FindComponent<Camera>();
  const Color background = camera ? camera->background : Color{0, 0, 0, 1};
  if (!covered) {
    SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
    SDL_RenderFillRect(renderer_, &view);
  }
  for (const SceneObject* root : backdrops_) DrawUi(*root, covered);

  spritesDrawn_ = 0;
  if (camera) {
    const Vec2 c = camera->object().position().xy();
    const float halfH = camera->viewHeight() / 2;
    const float halfW = halfH * kUiReferenceSize.x / kUiReferenceSize.y;
    viewLeft_ = c.x - halfW, viewRight_ = c.x + halfW, viewBottom_ = c.y - halfH, viewTop_ = c.y + halfH;
    queue_.clear();
    for (const SceneObject* root : worldRoots_) CollectSprites(*root);
    std::stable_sort(queue_.begin(), queue_.end(), [](const WorldSprite& a, const WorldSprite& b) {
      return a.renderer->sortingOrder < b.renderer->sortingOrder;
    });
    for (const WorldSprite& s : queue_) DrawSprite(s, *camera, covered);
    if (feedback_ && !covered) feedback_->DrawWorld(renderer_, sprites_, text_, viewport_, *camera);
  }

  for (size_t i = 0; i < screens_.size(); ++i) DrawUi(*screens_[i], covered && i < *cover);
  if (feedback_) {
    // A knocked chef shows over the offer opening meanwhile, and sinks into it as the knock ends.
    if (const float shown = feedback_->KnockShown(); shown > 0 && camera)
      for (const WorldSprite& s : queue_)
        if (s.renderer->sprite == "Chef") DrawSprite(s, *camera, false, shown);
    feedback_->DrawHud(text_, viewport_);
  }

  // The keyboard's focus: a ring round the button that Enter would press.
  if (const auto* events = world.FindComponent<UiEventSystem>())
    if (const SceneObject* focused = events->focused()) DrawFocusRing(*focused);
  if (overlay_) overlay_(viewport_);
  if (!note_.empty() && world.time().unscaledTime < noteUntil_) DrawNote();
}

std::optional<size_t> SceneDrawer::CoveringScreen(const SDL_Rect& view) const {
  for (size_t i = screens_.size(); i-- > 0;) {
    const SceneObject& o = *screens_[i];
    const auto* image = o.GetComponent<UiImage>();
    const auto* rect = o.GetComponent<UiRect>();
    if (!image || !ProceduralArt::IsOpaque(image->sprite) || image->color.a < 1) continue;
    const Vec3 scale = o.lossyScale();
    const SpriteTurn turn = TurnOf(o, scale, false);
    if (turn.degrees != 0 || turn.flipX || turn.flipY) continue;
    const float w = rect->size.x * scale.x * viewport_.scale(), h = rect->size.y * scale.y * viewport_.scale();
    if (Covers(viewport_.ToOutput(rect->center()), w, h, view)) return i;
  }
  return std::nullopt;
}

void SceneDrawer::DrawNote() {
  // A dark band across the lower part of the view, the text on it.
  const Vec2 low = viewport_.ToOutput({0, 260}), high = viewport_.ToOutput({kUiReferenceSize.x, 420});
  const SDL_FRect band{low.x, std::min(low.y, high.y), high.x - low.x, std::fabs(high.y - low.y)};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 20, 12, 6, 220);
  SDL_RenderFillRectF(renderer_, &band);
  if (text_) text_->Draw({TextLabel::Run{.text = note_}}, band, {.pixelSize = 44 * viewport_.scale(), .color = {1, 1, 1, 1}});
}

void SceneDrawer::DrawFocusRing(const SceneObject& o) {
  const auto* rect = o.GetComponent<UiRect>();
  if (!rect) return;
  const Vec3 scale = o.lossyScale();
  desktop::DrawFocusRing(renderer_, sprites_, viewport_, rect->center(),
                         {rect->size.x * std::fabs(scale.x), rect->size.y * std::fabs(scale.y)});
}

void SceneDrawer::CollectSprites(const SceneObject& o) {
  if (const auto* r = o.GetComponent<SpriteRenderer>(); r && r->visible && !r->sprite.empty()) {
    // Cull by a circle round the sprite that holds it at any rotation.
    const Vec3 p = o.position();
    const Vec3 s = o.lossyScale();
    const float radius = 0.5f * std::hypot(r->size.x * s.x, r->size.y * s.y);
    if (p.x + radius >= viewLeft_ && p.x - radius <= viewRight_ && p.y + radius >= viewBottom_ &&
        p.y - radius <= viewTop_)
      queue_.push_back({r, &o});
  }
  for (const SceneObject* child : o.children())
    if (child->activeSelf() && !child->destroyPending()) CollectSprites(*child);
}

void SceneDrawer::DrawSprite(const WorldSprite& s, const Camera& camera, bool hidden, float alpha) {
  const SceneObject& o = *s.object;
  const SpriteRenderer& r = *s.renderer;
  const Vec3 scale = o.lossyScale();
  const float ppu = viewport_.height() / camera.viewHeight();
  float w = r.size.x * std::fabs(scale.x) * ppu, h = r.size.y * std::fabs(scale.y) * ppu;
  ArtLook look;
  if (ProceduralArt::HasLooks(r.sprite))
    if (const auto* anim = o.GetComponent<Animator>())
      look = {anim->GetInteger("Skin"), ChefArt::PoseFromState(anim->state())};
  SpriteTurn turn = TurnOf(o, scale, r.flipX);
  Vec2 at = viewport_.ToOutput(camera.WorldToScreen(o.position().xy(), kUiReferenceSize));
  if (feedback_ && r.sprite == "Chef") feedback_->ShapeChef(at, w, h, turn, ppu);
  if (hidden) {
    sprites_.Unseen(r.sprite, look, w, h);
    return;
  }
  const SpriteTextures::Painted p = sprites_.Get(r.sprite, look, w, h, turn);
  if (!p.texture) return;
  Tint(p, {r.color.r, r.color.g, r.color.b, r.color.a * alpha});
  Copy(renderer_, p, at, w, h, turn);
  ++spritesDrawn_;
}

void SceneDrawer::DrawUi(const SceneObject& o, bool hidden) {
  if (const auto* rect = o.GetComponent<UiRect>()) {
    const Vec3 scale = o.lossyScale();
    const float w = rect->size.x * std::fabs(scale.x) * viewport_.scale();
    const float h = rect->size.y * std::fabs(scale.y) * viewport_.scale();
    const Vec2 at = viewport_.ToOutput(rect->center());
    const SDL_FRect box{at.x - w / 2, at.y - h / 2, w, h};
    if (const auto* image = o.GetComponent<UiImage>(); image && !image->sprite.empty() && image->color.a > 0) {
      const SpriteTurn turn = TurnOf(o, scale, false);
      if (hidden) {
        sprites_.Unseen(image->sprite, {}, w, h);
      } else if (const SpriteTextures::Painted p = sprites_.Get(image->sprite, {}, w, h, turn, Bytes(image->color));
                 p.texture) {
        Tint(p, image->color);
        Copy(renderer_, p, at, w, h, turn);
      }
    }
    if (const auto* label = o.GetComponent<TextLabel>(); label && text_ && !label->text().empty()) {
      // Long and many-line texts read better in the regular weight.
      const bool bold = label->text().find('\n') == std::string::npos;
      const TextPainter::Style style{
          .pixelSize = label->fontSize * std::fabs(scale.y) * viewport_.scale(), .color = label->color(), .bold = bold};
      if (hidden)
        text_->Unseen(label->runs(), box, style);
      else
        text_->Draw(label->runs(), box, style);
    }
  }
  for (const SceneObject* child : o.children())
    if (child->activeSelf() && !child->destroyPending()) DrawUi(*child, hidden);
}

}  // namespace bv::desktop
