#include "Autopilot.h"

#include "platform/ads/SandboxAdNetwork.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace bv::app {
namespace {

// What a practised player knows about the chef: it falls at twice the world's gravity, moves
// sideways at 1.25 × 0.02 units per second per pixel of finger lead, and its steering lags the
// finger at four times the frame time.
constexpr float kGravity = 2 * 9.81f;
constexpr float kSpeedPerPixel = 1.25f * 0.02f;
constexpr float kLagRate = 4;
constexpr float kMaxSpeed = 4;
constexpr float kChefRadius = 0.3f;
// Clearance kept from a hazard's edge when landing.
constexpr float kHazardClearance = kChefRadius + 0.2f;

// The offers' decline buttons, and the close button of the game manual that a first run opens with.
const char* const kDeclineButtons[Autopilot::kDeclineButtonCount] = {
    "dontCheeseJetButton",      "dontShieldButton",        "dontWrenchButton",
    "dontObstacleReviveButton", "dontFallingReviveButton", "gameManualCloseButton"};

using Box = Autopilot::Box;

bool BoxOf(const SceneObject& o, Box& box) {
  const Collider* c = o.GetComponent<Collider>();
  if (!c) return false;
  Vec3 scale = o.lossyScale();
  Vec2 size = c->def().shape == ColliderShape::Circle ? Vec2{2 * c->def().radius, 2 * c->def().radius} : c->def().size;
  float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
  Vec3 p = o.position();
  float cx = p.x + c->def().offset.x * scale.x, cy = p.y + c->def().offset.y * scale.y;
  box = {cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2};
  return true;
}

}  // namespace

void Autopilot::Release() {
  if (touching_) driver_.PointerUp();
  touching_ = false;
}

SceneObject* Autopilot::Named(Ref<SceneObject>& cached, const char* name) const {
  if (!cached) cached = driver_.world().FindByName(name, true);
  SceneObject* o = cached.get();
  return o && o->activeInHierarchy() ? o : nullptr;
}

void Autopilot::BeforeFrame() {
  World& world = driver_.world();
  // A finished ad is closed as a player would, with its close button.
  SandboxAdNetwork& ads = SandboxAdNetwork::Shared();
  if (ads.shownAd()) {
    Release();
    if (ads.shownAd()->closable()) ads.Close();
    return;
  }
  if (PressDeclineButton()) return;

  SceneObject* play = Named(playScreen_, "gamePlayScreen");
  SceneObject* chef = world.FindWithTag("Player");
  if (!play || !chef) {
    Release();
    haveLastChef_ = false;
    return;
  }
  Steer(*chef);
}

bool Autopilot::PressDeclineButton() {
  if (releasingButton_) {
    driver_.PointerUp();
    releasingButton_ = false;
    touching_ = false;
    return true;
  }
  for (int i = 0; i < kDeclineButtonCount; ++i) {
    SceneObject* button = Named(declineButtons_[i], kDeclineButtons[i]);
    const UiRect* rect = button ? button->GetComponent<UiRect>() : nullptr;
    if (!rect) continue;
    if (touching_) {
      Release();
      return true;  // a finger lifts before it taps
    }
    driver_.PointerDown(rect->center());
    releasingButton_ = true;
    return true;
  }
  return false;
}

std::vector<Box> Autopilot::HazardsOnTheWay(const Box& deck, float apex) const {
  std::vector<Box> hazards;
  for (SceneObject* o : driver_.world().FindAllWithTag("Obstacle")) {
    Box b;
    if (BoxOf(*o, b) && b.bottom < apex + kChefRadius && b.top > deck.bottom) hazards.push_back(b);
  }
  return hazards;
}

float Autopilot::LandingX(const Box& deck, const std::vector<Box>& hazards, float chefX) const {
  float best = std::numeric_limits<float>::quiet_NaN();
  const float margin = std::min(0.25f, (deck.right - deck.left) / 4);
  for (float x = deck.left + margin; x <= deck.right - margin + 1e-4f; x += 0.05f) {
    bool clear = std::all_of(hazards.begin(), hazards.end(), [&](const Box& h) {
      return x < h.left - kHazardClearance || x > h.right + kHazardClearance;
    });
    if (clear && (std::isnan(best) || std::fabs(x - chefX) < std::fabs(best - chefX))) best = x;
  }
  return best;
}

void Autopilot::Steer(SceneObject& chef) {
  World& world = driver_.world();
  const float dt = driver_.frameSeconds();
  Vec2 p = chef.position().xy();
  Vec2 v = haveLastChef_ && dt > 0 ? (p - lastChef_) / dt : Vec2{};
  lastChef_ = p;
  haveLastChef_ = true;

  const float apex = p.y + (v.y > 0 ? v.y * v.y / (2 * kGravity) : 0);
  float goal = p.x;
  float bestTop = -std::numeric_limits<float>::infinity();
  std::vector<SceneObject*> decks = world.FindAllWithTag("Platforms");
  for (SceneObject* w : world.FindAllWithTag("WinPlatform")) decks.push_back(w);
  for (SceneObject* deckObject : decks) {
    Box deck;
    if (!BoxOf(*deckObject, deck)) continue;
    // The chef must come down onto the deck from above it, clear of every hazard it falls past on
    // the way, those standing on the deck and those on decks it misses.
    if (deck.top > apex - kChefRadius - 0.15f || deck.top < p.y - 8) continue;
    const std::vector<Box> hazards = HazardsOnTheWay(deck, apex);
    // Time until the chef comes down to the deck: y + v t - g t^2 / 2 = top.
    float fallTime = (v.y + std::sqrt(std::max(0.f, v.y * v.y + 2 * kGravity * (p.y - deck.top)))) / kGravity;
    float x = LandingX(deck, hazards, p.x);
    if (std::isnan(x) || std::fabs(x - p.x) > kMaxSpeed * std::max(fallTime, 0.05f) + 0.2f) continue;
    // A deck that slides: aim where it will be.
    auto last = lastDeckX_.find(deckObject);
    if (last != lastDeckX_.end() && dt > 0) x += (deckObject->position().x - last->second) / dt * fallTime * 0.8f;
    if (deck.top > bestTop) {
      bestTop = deck.top;
      goal = x;
    }
  }
  lastDeckX_.clear();
  for (SceneObject* deckObject : decks) lastDeckX_[deckObject] = deckObject->position().x;

  SetFinger(std::clamp((goal - p.x) * 6, -kMaxSpeed, kMaxSpeed));
}

void Autopilot::SetFinger(float velocity) {
  const Screen& screen = driver_.world().screen();
  const float y = screen.height * 0.15f;
  const float width = static_cast<float>(screen.width);
  if (!touching_) {
    fingerX_ = lagging_ = width / 2;
    driver_.PointerDown({fingerX_, y});
    touching_ = true;
    return;  // a fresh touch gives no lead on its first frame
  }
  fingerX_ = lagging_ + velocity / kSpeedPerPixel;
  if (fingerX_ < width * 0.05f || fingerX_ > width * 0.95f) {
    Release();  // out of room: lift and touch again in the middle
    return;
  }
  driver_.PointerMove({fingerX_, y});
  lagging_ += (fingerX_ - lagging_) * std::clamp(driver_.frameSeconds() * kLagRate, 0.f, 1.f);
}

}  // namespace bv::app
