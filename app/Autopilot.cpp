#include "Autopilot.h"

#include "platform/ads/SandboxAdNetwork.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>

namespace bv::app {
namespace {

// What a practised player knows about the chef: it falls at twice the world's gravity, moves
// sideways at 1.25 × 0.02 units per second per pixel of finger lead, and its steering lags the
// finger at four times the frame time. It dies 4 units below the highest point the camera has
// followed it to.
constexpr float kGravity = 2 * 9.81f;
constexpr float kSpeedPerPixel = 1.25f * 0.02f;
constexpr float kLagRate = 4;
constexpr float kMaxSpeed = 4.5f;
constexpr float kChefRadius = 0.3f;
constexpr float kFallLine = 4;
// The chef answers the finger a few frames late (a fresh touch, the physics step).
constexpr float kReaction = 0.03f;
// Room kept from a hazard's edge, from a deck passed on the way down, from a deck's own ends.
constexpr float kHazardClearance = 0.05f;
constexpr float kDeckClearance = 0.05f;
// The chef still lands with its centre a little past a deck's end.
constexpr float kLandingReach = 0.2f;
// A sliding object's place is less certain: more room for each unit per second of its speed.
constexpr float kClearancePerSpeed = 0.04f;
// A sliding deck's gears stand here; before it has been seen turning, it is taken to turn a
// little short of them.
constexpr float kGearX = 2.5f;
constexpr float kHalfView = 5;
// The most a sliding deck moves between two frames (two physics steps at its top speed).
constexpr float kLargestStep = 0.1f;
// Positions change at physics steps, on average half a step before the frame that shows them.
constexpr double kSampleLag = 0.01;
constexpr size_t kSamples = 8;
constexpr int kStillFrames = 3;
// How finely the chef's fall is checked against what it must miss.
constexpr float kSliceSeconds = 0.02f;
// The countdown's words, and how long the chef is held after each first shows: Ready, Set and Go
// stand 0.7, 0.7 and 0.5 seconds.
const char* const kCountdown[Autopilot::kCountdownWords] = {"ready", "set", "go"};
constexpr float kCountdownLeft[Autopilot::kCountdownWords] = {1.9f, 1.2f, 0.5f};

// The offers' decline buttons, and the close button of the game manual that a first run opens with.
const char* const kDeclineButtons[Autopilot::kDeclineButtonCount] = {
    "dontCheeseJetButton",      "dontShieldButton",        "dontWrenchButton",
    "dontObstacleReviveButton", "dontFallingReviveButton", "gameManualCloseButton"};

using Box = Autopilot::Box;

// How far the chef can have moved sideways `t` seconds from now, setting off after `delay`.
float Run(float t, float delay) { return kMaxSpeed * std::max(t - delay, 0.f); }

Box BoxOf(const SceneObject& o, const Collider& c) {
  Vec3 scale = o.lossyScale();
  Vec2 size = c.def().shape == ColliderShape::Circle ? Vec2{2 * c.def().radius, 2 * c.def().radius} : c.def().size;
  float w = size.x * std::fabs(scale.x), h = size.y * std::fabs(scale.y);
  Vec3 p = o.position();
  float cx = p.x + c.def().offset.x * scale.x, cy = p.y + c.def().offset.y * scale.y;
  return {cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2};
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
  // A finished ad is closed as a player would, with its close button.
  SandboxAdNetwork& ads = SandboxAdNetwork::Shared();
  if (ads.shownAd()) {
    Release();
    if (ads.shownAd()->closable()) ads.Close();
    return;
  }
  if (PressDeclineButton()) return;
  SceneObject* play = Named(playScreen_, "gamePlayScreen");
  if (play && !chef_) chef_ = driver_.world().FindWithTag("Player");
  SceneObject* chef = chef_.get();
  if (!play || !chef || !chef->activeInHierarchy()) {
    Release();
    samples_.clear();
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

void Autopilot::LearnCourse(SceneObject& chef) {
  World& world = driver_.world();
  course_ = chef;
  decks_.clear();
  samples_.clear();
  for (const char* tag : {"Platforms", "WinPlatform"})
    for (SceneObject* o : world.FindAllWithTag(tag)) {
      const Collider* c = o->GetComponent<Collider>();
      if (!c) continue;
      const Box b = BoxOf(*o, *c);
      Deck d;
      d.object = o;
      d.collider = c;
      d.top = b.top;
      d.halfWidth = (b.right - b.left) / 2;
      decks_.push_back(std::move(d));
    }
  std::sort(decks_.begin(), decks_.end(), [](const Deck& a, const Deck& b) { return a.top < b.top; });
  // A hazard stands on the deck it is a child of.
  std::unordered_map<const SceneObject*, size_t> index;
  for (size_t i = 0; i < decks_.size(); ++i) index[decks_[i].object.get()] = i;
  for (SceneObject* h : world.FindAllWithTag("Obstacle"))
    if (auto it = index.find(h->parent()); it != index.end())
      if (const Collider* c = h->GetComponent<Collider>()) decks_[it->second].hazards.push_back({h, c});
}

float Autopilot::CountdownLeft(double now) {
  for (int i = kCountdownWords - 1; i >= 0; --i) {
    if (!Named(countdown_[i], kCountdown[i])) continue;
    if (shownWord_ != i) shownWord_ = i, shownSince_ = now;
    return std::max(0.f, kCountdownLeft[i] - static_cast<float>(now - shownSince_));
  }
  shownWord_ = -1;
  return 0;
}

void Autopilot::Watch(Deck& deck, double now) {
  const float x = deck.object->position().x;
  if (!deck.seen) {
    deck.seen = true;
    deck.lastX = deck.runX = x;
    deck.runTime = now;
    return;
  }
  if (x == deck.lastX) return;
  if (std::fabs(x - deck.lastX) > kLargestStep) {  // put somewhere else: watch it afresh
    deck = Deck{deck.object, deck.collider, std::move(deck.hazards), deck.top, deck.halfWidth};
    Watch(deck, now);
    return;
  }
  const float direction = x > deck.lastX ? 1.f : -1.f;
  if (deck.direction != 0 && direction != deck.direction) {  // it turned where it was last
    if (deck.direction > 0) deck.farRight = deck.lastX, deck.turnedRight = true;
    else deck.farLeft = deck.lastX, deck.turnedLeft = true;
    deck.runX = deck.lastX;
    deck.runTime = now;
  }
  deck.direction = direction;
  // The speed is measured over the whole run since the last turn, once it is long enough to tell.
  if (now - deck.runTime > 0.2) deck.speed = std::fabs(x - deck.runX) / static_cast<float>(now - deck.runTime);
  deck.lastX = x;
}

float Autopilot::DeckXAt(const Deck& deck, float seconds) const {
  const float x = deck.object->position().x;
  if (deck.direction == 0 || deck.speed == 0) return x;
  const float half = deck.halfWidth;
  // The rail is symmetric: a turn seen on one side tells the other.
  float right = deck.turnedRight ? deck.farRight : deck.turnedLeft ? -deck.farLeft : kGearX - half - 0.1f;
  float left = deck.turnedLeft ? deck.farLeft : -right;
  if (right - left < 0.01f) return x;
  // Slide on, folding back at the turning points.
  const float span = right - left;
  float u = std::fmod(x + deck.direction * deck.speed * seconds - left, 2 * span);
  if (u < 0) u += 2 * span;
  return u <= span ? left + u : right - (u - span);
}

float Autopilot::VerticalSpeed(float y, double now) {
  // A frame without a physics step (or a paused one) shows nothing new; several in a row, and
  // the chef is resting (held still by the countdown): its flight starts afresh from here.
  stillFrames_ = !samples_.empty() && y == samples_.back().y ? stillFrames_ + 1 : 0;
  if (stillFrames_ >= kStillFrames) samples_.assign(1, {now, y});
  if (samples_.empty() || y != samples_.back().y) {
    // A bounce starts a new flight: keep only its first points.
    const size_t n = samples_.size();
    if (n >= 2 && y > samples_[n - 1].y && samples_[n - 1].y < samples_[n - 2].y)
      samples_.erase(samples_.begin(), samples_.end() - 1);
    samples_.push_back({now, y});
    if (samples_.size() > kSamples) samples_.erase(samples_.begin());
  }
  if (samples_.size() < 2) return 0;
  // Least squares for y = a + v s - g s^2 / 2, s seconds from now: the gravity term is known, so
  // the fit is a straight line through y + g s^2 / 2.
  double ms = 0, mz = 0;
  const double n = static_cast<double>(samples_.size());
  auto point = [&](const Sample& p, double& s, double& z) {
    s = p.time - kSampleLag - now;
    z = p.y + kGravity / 2 * s * s;
  };
  for (const Sample& p : samples_) {
    double s, z;
    point(p, s, z);
    ms += s / n, mz += z / n;
  }
  double sz = 0, ss = 0;
  for (const Sample& p : samples_) {
    double s, z;
    point(p, s, z);
    sz += (s - ms) * (z - mz), ss += (s - ms) * (s - ms);
  }
  return ss > 0 ? static_cast<float>(sz / ss) : 0;
}

void Autopilot::Steer(SceneObject& chef) {
  World& world = driver_.world();
  if (course_.get() != &chef) LearnCourse(chef);
  const double now = world.time().time;
  const Vec2 p = chef.position().xy();
  const float vy = VerticalSpeed(p.y, now);
  const float hold = stillFrames_ >= kStillFrames ? CountdownLeft(now) : 0;
  const float apex = p.y + (vy > 0 ? vy * vy / (2 * kGravity) : 0);
  const float apexTime = hold + (vy > 0 ? vy / kGravity : 0);
  const SceneObject* camera = Named(camera_, "Main Camera");
  const float fallLine = std::max(camera ? camera->position().y : p.y, apex) - kFallLine;
  // Seconds until the chef's centre comes down through `level`: NaN above the flight, negative
  // once passed.
  auto down = [&](float level) {
    const float d = vy * vy + 2 * kGravity * (p.y - level);
    return d < 0 ? std::numeric_limits<float>::quiet_NaN() : hold + (vy + std::sqrt(d)) / kGravity;
  };
  // A deck the chef is inside and cannot rise out of has had its contact (the chef starts a run
  // inside one); it takes a clear overlap, as a graze at the edge may still be a new contact.
  auto inside = [&](const Box& b) {
    constexpr float kClear = kChefRadius - 0.08f;
    return p.x > b.left - kClear && p.x < b.right + kClear && p.y > b.bottom - kClear && p.y < b.top + kClear &&
           apex < b.top + kClear;
  };
  // From when to when the centre is inside a band of heights on the way down, until `until`.
  auto band = [&](float top, float bottom, float until, float& from, float& to) {
    if (bottom > apex) return false;
    from = top > apex ? apexTime : down(top);
    to = std::min(down(bottom), until);
    from = std::max(from, 0.f);
    return to >= from;
  };

  const auto near = [&](float lowest) {
    return std::lower_bound(decks_.begin(), decks_.end(), lowest, [](const Deck& d, float y) { return d.top < y; });
  };
  // What is on screen: the camera shows 5 units above and below its centre.
  const float view = camera ? camera->position().y : p.y;
  const auto first = near(std::min(fallLine - 1, view - kHalfView)), last = near(view + kHalfView);
  for (auto d = first; d != last; ++d)
    if (d->object) Watch(*d, now);

  // Higher decks first, but not at any price: room to spare counts nearly as much as a deck.
  auto scoreOf = [](float level, float room, float distance, bool win) {
    return room <= 0 ? -100 + room : level / 2 + 3 * std::min(room, 0.35f) - 0.05f * distance + (win ? 10 : 0);
  };
  // The pick is the best score, and of equal scores the one on the lowest deck and, on it, the
  // leftmost spot. The decks are tried from the highest down, and a deck or a spot whose score
  // cannot beat the pick so far is not worked out: a deck scores at most what 0.35 room at no
  // distance would, a spot at most what the room it starts with would (float rounding keeps
  // such a bound at or above every score under it).
  float bestScore = -std::numeric_limits<float>::infinity();
  ptrdiff_t bestDeck = 0;
  int bestColumn = 0;
  bool found = false;
  auto beats = [&](float score, ptrdiff_t deck, int column) {
    return score > bestScore ||
           (found && score == bestScore && (deck < bestDeck || (deck == bestDeck && column < bestColumn)));
  };
  auto bound = [&](float level, float room, float distance, bool win) {
    return std::max(scoreOf(level, room, distance, win), -100.f);
  };
  float goal = p.x;
  for (auto target = last; target != first;) {
    --target;
    const ptrdiff_t index = target - decks_.begin();
    SceneObject* deckObject = target->object.get();
    if (!deckObject) continue;
    const Box deck = BoxOf(*deckObject, *target->collider);
    const float level = deck.top + kChefRadius;
    const float landing = down(level);
    if (level > apex || level < fallLine + 0.1f || !(landing > 0)) continue;
    const bool win = deckObject->tag() == "WinPlatform";
    if (!beats(bound(level, 0.35f, 0, win), index, 0)) continue;

    // Everything the chef must miss on the way down to this deck: the hazards on it, the decks
    // above it that it falls past, and their hazards; each where it will be at the time.
    keepouts_.clear();
    // An object's extent (`left`, `right` where it stands now) between two moments, sampled
    // often enough that the chef and a sliding object are compared at the same moment.
    auto keepOut = [&](const Deck& d, float left, float right, float keep, float from, float to) {
      const float x = d.object->position().x;
      const int n = 2 + static_cast<int>((to - from) / kSliceSeconds);
      for (int i = 0; i < n; ++i) {
        const float t = from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1);
        const float moved = d.speed > 0 ? DeckXAt(d, t) - x : 0;
        keepouts_.push_back({left + moved - keep, right + moved + keep, {Run(t, 0), Run(t, kReaction)}});
      }
    };
    auto keepHazards = [&](const Deck& d) {
      for (const Hazard& h : d.hazards) {
        if (!h.object) continue;
        const Box hb = BoxOf(*h.object, *h.collider);
        float from, to;
        if (!band(hb.top + kChefRadius, hb.bottom - kChefRadius, landing, from, to)) continue;
        keepOut(d, hb.left, hb.right, kChefRadius + kHazardClearance + kClearancePerSpeed * d.speed, from, to);
      }
    };
    keepHazards(*target);
    for (auto other = target + 1; other != last; ++other) {
      if (!other->object) continue;
      const Box ob = BoxOf(*other->object, *other->collider);
      float from, to;
      if (ob.top <= deck.top) continue;
      if (!inside(ob) && band(ob.top + kChefRadius, ob.bottom - kChefRadius, landing, from, to))
        keepOut(*other, ob.left, ob.right, kChefRadius + kDeckClearance + kClearancePerSpeed * other->speed, from, to);
      keepHazards(*other);
    }

    const float centre = DeckXAt(*target, landing) - deckObject->position().x + (deck.left + deck.right) / 2;
    const float half = (deck.right - deck.left) / 2;
    const float reach = half + kLandingReach - kClearancePerSpeed * target->speed;
    spots_.clear();
    for (float x = centre - reach; x <= centre + reach + 1e-4f; x += 0.05f) {
      if (std::fabs(x) > kGearX) continue;
      const float distance = std::fabs(x - p.x);
      // Where the chef will be: moving straight over at full speed, then holding still.
      const bool late = distance > 0.02f;
      const float delay = late ? kReaction : 0;
      if (delay + distance / kMaxSpeed > landing) continue;  // out of reach
      const float room = reach - std::fabs(x - centre);
      spots_.push_back({x, distance, room, bound(level, room, distance, win), late});
    }
    auto tryAt = [&](int column) {
      const Spot& spot = spots_[column];
      if (!beats(spot.bound, index, column)) return;
      float room = spot.room;
      // The room only shrinks: give up on the spot as soon as it can no longer win.
      for (const Keepout& k : keepouts_) {
        const float at = p.x + std::copysign(std::min(k.run[spot.late], spot.distance), spot.x - p.x);
        const float r = std::max(k.left - at, at - k.right);
        if (!(r < room)) continue;
        room = r;
        if (!beats(bound(level, room, spot.distance, win), index, column)) return;
      }
      const float score = scoreOf(level, room, spot.distance, win);
      if (!beats(score, index, column)) return;
      bestScore = score;
      bestDeck = index;
      bestColumn = column;
      found = true;
      goal = spot.x;
    };
    // The most promising spot first: once it is scored, most others cannot beat it.
    const int spots = static_cast<int>(spots_.size());
    int promising = 0;
    for (int i = 1; i < spots; ++i)
      if (spots_[i].bound > spots_[promising].bound) promising = i;
    if (spots > 0) tryAt(promising);
    for (int i = 0; i < spots; ++i)
      if (i != promising) tryAt(i);
  }
  SetFinger(std::clamp((goal - p.x) * 12, -kMaxSpeed, kMaxSpeed));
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
