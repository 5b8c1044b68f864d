#include "Feedback.h"

#include "TextPainter.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiRect.h"
#include "presentation/ComfortSettings.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace bv::desktop {
namespace {

constexpr double kPi = 3.14159265358979;
// The squash is the first part of a landing; the dust lasts the whole of it.
constexpr double kSquashSeconds = 0.2;
// The "+1"'s colour: the cheese's own yellow.
constexpr Color kCheeseYellow{1, 0.82f, 0.24f, 1};

bool IsCounter(const std::string& name) {
  return name == "gameDuringCheese" || name == "gameDuringKeys" || name == "gameDuringLevel";
}

float EaseOut(double u) { return static_cast<float>(1 - (1 - u) * (1 - u)); }

// How far below its centre the chef's soles are drawn: its picture is painted into the square as
// wide as the picture's box, centred, with the shoes at the square's bottom. (The chef's picture
// stands in front of the deck it lands on, so the dust is kicked up at its shoes.)
float FeetBelow(const SceneObject& chef) {
  for (const SceneObject* child : chef.children())
    if (const auto* r = child->GetComponent<SpriteRenderer>(); r && r->sprite == "Chef")
      return r->size.x * std::fabs(child->lossyScale().y) / 2;
  return 0;
}

}  // namespace

double Feedback::Duration(Kind kind) {
  switch (kind) {
    case Kind::Catch: return 0.7;
    case Kind::Landing: return 0.4;
    case Kind::Knock: return 0.5;
    case Kind::Flash: return 0.45;
  }
  return 0;
}

Feedback::Feedback(World& world) : world_(world) { world_.AddObserver(this); }

Feedback::~Feedback() { world_.RemoveObserver(this); }

void Feedback::OnSoundPlayed(const SceneObject& object, bool) {
  const std::string& sound = object.name();
  const bool catchSound = sound == "cheeseCatchSound";
  const bool landing = sound == "jumpSound" || sound == "levelWonSound";
  if (!catchSound && !landing && sound != "deathSound") return;
  const SceneObject* chef = world_.FindWithTag("Player");
  if (!chef) return;
  const Vec2 c = chef->position().xy();
  if (catchSound) {
    // The cheese is caught and removed in the same step: it is the one waiting to go nearest the chef.
    Vec2 at = c;
    float best = std::numeric_limits<float>::max();
    for (const SceneObject* cheese : world_.FindAllWithTag("Cheese")) {
      const Vec2 p = cheese->position().xy();
      if (const float d = (p - c).Length(); cheese->destroyPending() && d < best) best = d, at = p;
    }
    Add(Kind::Catch, at);
  } else if (landing) {
    Add(Kind::Landing, {c.x, c.y - FeetBelow(*chef)});
  } else {
    Add(Kind::Knock, c);
  }
}

void Feedback::OnLabelText(const SceneObject& object, const std::string&) {
  if (IsCounter(object.name())) Add(Kind::Flash, {}, Ref<const SceneObject>(object));
}

void Feedback::OnFrameBegin() {
  std::erase_if(effects_, [this](const Effect& e) { return Progress(e) >= 1 || (e.kind == Kind::Flash && !e.label); });
}

void Feedback::OnSceneLoaded() { effects_.clear(); }

void Feedback::Add(Kind kind, Vec2 at, Ref<const SceneObject> label) {
  if (kind != Kind::Flash && ComfortSettings::ReducedMotion()) return;
  // A counter that changes again flashes afresh, and so does a chef that is knocked again.
  if (kind == Kind::Flash || kind == Kind::Knock)
    std::erase_if(effects_, [&](const Effect& e) { return e.kind == kind && e.label == label; });
  effects_.push_back({kind, world_.time().unscaledTime, at, std::move(label)});
}

double Feedback::Progress(const Effect& e) const {
  return std::clamp((world_.time().unscaledTime - e.start) / Duration(e.kind), 0.0, 1.0);
}

void Feedback::ShapeChef(Vec2& at, float& w, float& h, SpriteTurn& turn, float ppu) const {
  for (const Effect& e : effects_) {
    const double seconds = world_.time().unscaledTime - e.start;
    if (e.kind == Kind::Landing && seconds < kSquashSeconds) {
      // Wider and lower, on the same feet, springing back.
      const auto k = static_cast<float>(1 - seconds / kSquashSeconds);
      const float squashed = h * (1 - 0.22f * k * k);
      at.y += (h - squashed) / 2;
      h = squashed;
      w *= 1 + 0.25f * k * k;
    } else if (e.kind == Kind::Knock) {
      // Three fading shakes, tilting as they go.
      const double u = Progress(e);
      const double swing = (1 - u) * std::sin(6 * kPi * u);
      at.x += static_cast<float>(0.12 * swing) * ppu;
      turn.degrees += 14 * swing;
    }
  }
}

float Feedback::KnockShown() const {
  for (const Effect& e : effects_)
    if (e.kind == Kind::Knock) return static_cast<float>(std::clamp((1 - Progress(e)) / 0.4, 0.0, 1.0));
  return 0;
}

void Feedback::DrawWorld(SDL_Renderer* renderer, SpriteTextures& sprites, TextPainter* text, const Viewport& viewport,
                         const Camera& camera) const {
  const float ppu = viewport.height() / camera.viewHeight();
  auto toOutput = [&](Vec2 world) { return viewport.ToOutput(camera.WorldToScreen(world, kUiReferenceSize)); };
  for (const Effect& e : effects_) {
    const double u = Progress(e);
    if (e.kind == Kind::Landing) {
      // Three puffs to each side, rolling out from the feet, growing and thinning.
      for (int side : {-1, 1}) {
        for (int i = 0; i < 3; ++i) {
          const float out = (0.12f + 0.2f * static_cast<float>(i)) + 0.3f * EaseOut(u);
          const Vec2 at = toOutput({e.at.x + static_cast<float>(side) * out,
                                    e.at.y + 0.04f + 0.15f * static_cast<float>(u) * static_cast<float>(3 - i) / 3});
          const float size = (0.4f - 0.07f * static_cast<float>(i)) * (0.7f + 0.5f * static_cast<float>(u)) * ppu;
          const SpriteTextures::Painted p = sprites.Get("Dust", {}, size, size);
          if (!p.texture) continue;
          SDL_SetTextureColorMod(p.texture, 255, 250, 240);
          SDL_SetTextureAlphaMod(p.texture, static_cast<Uint8>(std::lround(240 * (1 - u))));
          SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
          const SDL_FRect dst{at.x - size / 2, at.y - size / 2, size, size};
          SDL_RenderCopyF(renderer, p.texture, nullptr, &dst);
        }
      }
    } else if (e.kind == Kind::Catch && text) {
      // Rises a unit, fully there for its first half, then fades.
      const Vec2 at = toOutput({e.at.x, e.at.y + 0.3f + EaseOut(u)});
      const float w = 200 * viewport.scale(), h = 100 * viewport.scale();
      Color colour = kCheeseYellow;
      colour.a = static_cast<float>(std::min(1.0, 2 * (1 - u)));
      text->Draw({TextLabel::Run{.text = "+1"}}, {at.x - w / 2, at.y - h / 2, w, h},
                 {.pixelSize = 64 * viewport.scale(), .color = colour});
    }
  }
}

void Feedback::DrawHud(TextPainter* text, const Viewport& viewport) const {
  if (!text) return;
  for (const Effect& e : effects_) {
    if (e.kind != Kind::Flash) continue;
    const SceneObject* o = e.label.get();
    if (!o || !o->activeInHierarchy()) continue;
    const auto* rect = o->GetComponent<UiRect>();
    const auto* label = o->GetComponent<TextLabel>();
    if (!rect || !label) continue;
    // The number again in the cheese's yellow over its own colour, fading back to it.
    const Vec3 scale = o->lossyScale();
    const float w = rect->size.x * std::fabs(scale.x) * viewport.scale();
    const float h = rect->size.y * std::fabs(scale.y) * viewport.scale();
    const Vec2 at = viewport.ToOutput(rect->center());
    Color colour = kCheeseYellow;
    colour.a = static_cast<float>(1 - Progress(e));
    text->Draw(label->runs(), {at.x - w / 2, at.y - h / 2, w, h},
               {.pixelSize = label->fontSize * std::fabs(scale.y) * viewport.scale(), .color = colour});
  }
}

}  // namespace bv::desktop
