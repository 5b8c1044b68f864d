#include "SandboxOverlay.h"

#include "FocusRing.h"
#include "TextPainter.h"

#include "platform/ads/SandboxAdNetwork.h"
#include "platform/consent/SandboxCmp.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace bv::desktop {
namespace {

// Reference-pixel layout (1080 × 1920, origin bottom left).
constexpr Vec2 kBannerCenter{540, kBannerHeight / 2}, kBannerSize{1080, kBannerHeight};

bool Inside(Vec2 p, Vec2 center, Vec2 size) {
  return std::fabs(p.x - center.x) <= size.x / 2 && std::fabs(p.y - center.y) <= size.y / 2;
}

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// A box of reference size `size` centred at `center`, in output pixels.
SDL_FRect Box(const Viewport& v, Vec2 center, Vec2 size) {
  const Vec2 at = v.ToOutput(center);
  return {at.x - size.x * v.scale() / 2, at.y - size.y * v.scale() / 2, size.x * v.scale(), size.y * v.scale()};
}

// The whole pixels the software renderer fills for `box`: it truncates the corner and the size.
SDL_Rect Pixels(const SDL_FRect& box) {
  return {static_cast<int>(box.x), static_cast<int>(box.y), std::max(static_cast<int>(box.w), 1),
          std::max(static_cast<int>(box.h), 1)};
}

// Fills `panel` opaque with `fill` and blends `dim` over the rest of `view`: blending the whole
// view under the panel cost the first frame more than anything else it draws. Both in whole
// pixels, so that on any renderer the bands meet the panel's edges without a seam.
void PanelOverDimmedView(SDL_Renderer* renderer, const SDL_Rect& view, const SDL_Rect& panel, SDL_Color dim,
                         SDL_Color fill) {
  const int viewBottom = view.y + view.h, panelBottom = panel.y + panel.h;
  const SDL_Rect bands[] = {{view.x, view.y, view.w, panel.y - view.y},
                            {view.x, panelBottom, view.w, viewBottom - panelBottom},
                            {view.x, panel.y, panel.x - view.x, panel.h},
                            {panel.x + panel.w, panel.y, view.x + view.w - panel.x - panel.w, panel.h}};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer, dim.r, dim.g, dim.b, dim.a);
  for (const SDL_Rect& band : bands)
    if (band.w > 0 && band.h > 0) SDL_RenderFillRect(renderer, &band);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, fill.r, fill.g, fill.b, fill.a);
  SDL_RenderFillRect(renderer, &panel);
}

const char* KindName(SandboxAdNetwork::Kind kind) {
  return kind == SandboxAdNetwork::Kind::Rewarded ? "Rewarded test ad" : "Test ad";
}

// The dialog's focused choice (true: Accept all); none until a key asks for it, and none again
// once the dialog is gone, so a dialog shown again starts without a ring as the game's screens do.
std::optional<bool> focus;

}  // namespace

bool SandboxOverlay::Covers() {
  return SandboxAdNetwork::Shared().shownAd().has_value() || SandboxCmp::Shared().dialogShown();
}

bool SandboxOverlay::Tap(Vec2 p) {
  SandboxAdNetwork& ads = SandboxAdNetwork::Shared();
  if (const auto& ad = ads.shownAd()) return ad->closable() && Inside(p, kCloseCenter, kCloseSize) && ads.Close();
  SandboxCmp& cmp = SandboxCmp::Shared();
  if (!cmp.dialogShown()) return false;
  if (Inside(p, kAcceptCenter, kChoiceSize)) return cmp.Answer(true);
  if (Inside(p, kRejectCenter, kChoiceSize)) return cmp.Answer(false);
  return false;
}

bool SandboxOverlay::Key(const SDL_Keysym& key) {
  SandboxAdNetwork& ads = SandboxAdNetwork::Shared();
  if (ads.shownAd()) return key.sym == SDLK_ESCAPE && ads.shownAd()->closable() && ads.Close();
  SandboxCmp& cmp = SandboxCmp::Shared();
  if (!cmp.dialogShown()) return false;
  const bool press = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER || key.sym == SDLK_SPACE;
  const bool move = key.sym == SDLK_TAB || key.sym == SDLK_UP || key.sym == SDLK_DOWN;
  if (!press && !move) return false;
  if (press && focus) {
    const bool accept = *focus;
    focus.reset();
    return cmp.Answer(accept);
  }
  // Two choices: from none the first key shows the ring, as on the game's screens on the first
  // (the last for Shift+Tab and Up); after that each focus key moves it to the other.
  const bool backwards = key.sym == SDLK_UP || (key.sym == SDLK_TAB && (key.mod & KMOD_SHIFT));
  focus = focus ? !*focus : !backwards;
  return true;
}

bool SandboxOverlay::OnBanner(Vec2 p) {
  return SandboxAdNetwork::Shared().visibleBanner() && Inside(p, kBannerCenter, kBannerSize);
}
std::optional<bool> SandboxOverlay::dialogFocus() { return SandboxCmp::Shared().dialogShown() ? focus : std::nullopt; }

void SandboxOverlay::Fill(const Viewport& v, Vec2 center, Vec2 size, SDL_Color c) {
  const SDL_FRect box = Box(v, center, size);
  SDL_SetRenderDrawBlendMode(renderer_, c.a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(renderer_, &box);
}

void SandboxOverlay::Text(const Viewport& v, Vec2 center, Vec2 size, const char* text, float fontSize, SDL_Color c) {
  if (!text_) return;
  text_->Draw({{false, text}}, Box(v, center, size),
              {.pixelSize = fontSize * v.scale(), .color = {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}});
}

void SandboxOverlay::Draw(const Viewport& v) {
  const SDL_Color ink{40, 28, 20, 255}, cream{255, 246, 224, 255}, white{255, 255, 255, 255};
  SandboxAdNetwork& ads = SandboxAdNetwork::Shared();

  std::string unit;
  if (const SandboxAdNetwork::Banner* banner = ads.visibleBanner(&unit)) {
    const Color bg = banner->background;
    Fill(v, kBannerCenter, kBannerSize, {Byte(bg.r), Byte(bg.g), Byte(bg.b), Byte(bg.a)});
    Fill(v, kBannerCenter, {760, 120}, {250, 250, 240, 255});
    Text(v, {kBannerCenter.x, 100}, {740, 50}, "Test ad", 40, ink);
    Text(v, {kBannerCenter.x, 52}, {740, 40}, unit.c_str(), 30, ink);
  }

  if (const auto& ad = ads.shownAd()) {
    Fill(v, {540, 960}, {1080, 1920}, {16, 20, 36, 250});
    Text(v, {540, 1250}, {1000, 160}, KindName(ad->kind), 110, white);
    Text(v, {540, 1080}, {1000, 80}, ad->unit.c_str(), 48, white);
    std::string line;
    if (!ad->closable()) {
      line = "Ends in " + std::to_string(static_cast<int>(std::ceil(ad->remaining))) + " s";
      if (ad->kind == SandboxAdNetwork::Kind::Rewarded) line += " - watch to the end for the reward";
    } else {
      line = ad->kind == SandboxAdNetwork::Kind::Rewarded ? "Reward earned. Close the ad." : "Close the ad to go on.";
      Fill(v, kCloseCenter, kCloseSize, {230, 230, 230, 255});
      Text(v, kCloseCenter, kCloseSize, "X", 90, ink);
    }
    Text(v, {540, 860}, {1000, 120}, line.c_str(), 48, white);
    return;
  }

  if (SandboxCmp::Shared().dialogShown()) {
    PanelOverDimmedView(renderer_, Pixels(Box(v, {540, 960}, {1080, 1920})), Pixels(Box(v, {540, 1000}, {940, 1000})),
                        {0, 0, 0, 170}, cream);
    Text(v, {540, 1380}, {860, 120}, "Your privacy", 80, ink);
    Text(v, {540, 1140}, {820, 320},
         "We and our ad partners would like to use data about this device to choose the ads you see "
         "and to measure them. You can change your choice later in the settings.",
         40, ink);
    Fill(v, kAcceptCenter, kChoiceSize, {58, 123, 213, 255});
    Text(v, kAcceptCenter, kChoiceSize, "Accept all", 60, white);
    Fill(v, kRejectCenter, kChoiceSize, {120, 120, 120, 255});
    Text(v, kRejectCenter, kChoiceSize, "Reject all", 60, white);
    if (const std::optional<bool> f = dialogFocus(); f && sprites_)
      DrawFocusRing(renderer_, *sprites_, v, *f ? kAcceptCenter : kRejectCenter, kChoiceSize);
  } else {
    focus.reset();
  }
}

}  // namespace bv::desktop
