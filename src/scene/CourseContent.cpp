#include "scene/CourseContent.h"

#include "level/BreakablePlaytformEngine.h"
#include "level/FallingCheeseEngine.h"
#include "level/MoveObstacleSpawner.h"
#include "level/MoveUpDownScript.h"
#include "level/ObstacleEngine.h"
#include "level/ObstacleSpawner.h"
#include "level/PlatformMoveEngine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"

#include <string>

namespace bv {
namespace {

constexpr float kObstacleWidth = 0.34f;
// A pair of hazards keeps its centres this far inside the deck's ends.
constexpr float kHazardCentreMargin = 0.05f;
// The rail's gears sit at the edges of the view.

SceneObject& Child(SceneObject& parent, const std::string& name, Vec3 localPosition) {
  SceneObject& c = parent.world().CreateObject(name, &parent);
  c.SetLocalPosition(localPosition);
  return c;
}

void Trigger(SceneObject& o, Vec2 size, Vec2 offset = {}) {
  ColliderDef def;
  def.size = size;
  def.offset = offset;
  def.isTrigger = true;
  o.AddComponent<Collider>(def);
}

// A deck the chef bounces from: tagged, a trigger a little thinner than it looks.
void Deck(SceneObject& o, float width, const char* sprite) {
  o.SetTag("Platforms");
  o.AddComponent<SpriteRenderer>(sprite, Vec2{width, DeckSizes::kDrawnThickness}, Color{}, 1);
  Trigger(o, {width, DeckSizes::kThickness});
}

// Kitchen hazards: each knocked away by the shield, deadly otherwise. A spawner puts a hazard 0.65
// above its deck's centre; the picture and the trigger hang down from there so the hazard stands
// on the deck.
std::vector<Template> ObstacleTemplates() {
  struct Hazard {
    const char* sprite;
    Vec2 size;
  };
  // The pictures are a little larger than the triggers, so each reads beside the chef and a near
  // miss looks like one.
  const Hazard hazards[] = {{"Knife", {0.38f, 0.76f}}, {"Pot", {0.7f, 0.58f}}, {"Flame", {0.52f, 0.7f}},
                            {"RollingPin", {0.38f, 0.78f}}};
  constexpr float kStandsAt = -0.48f;  // the deck's top, from the hazard's origin
  std::vector<Template> out;
  for (int i = 0; i < 4; ++i) {
    const Hazard h = hazards[i];
    out.push_back(MakeTemplate("obstacles" + std::to_string(i), [h](SceneObject& root) {
      root.SetTag("Obstacle");
      SceneObject& look = Child(root, "look", {0, kStandsAt + h.size.y / 2, 0});
      look.AddComponent<SpriteRenderer>(h.sprite, h.size, Color{}, 3);
      Trigger(root, {kObstacleWidth, 0.4f}, {0, kStandsAt + 0.2f});
      root.AddComponent<ObstacleEngine>();
    }));
  }
  return out;
}

// Hazards on a deck of `width`. One hazard keeps wholly on the deck. Two must stand 0.7 apart, which
// the narrow decks only allow with their centres out near the edges, so a pair may overhang a
// little; the radius stays above 0.7 so that the second always has room.
template <class Spawner>
void Hazards(SceneObject& deck, float width, int count, const std::vector<Template>& obstacles) {
  auto& s = deck.AddComponent<Spawner>();
  s.obstacles = obstacles;
  s.numberOfObstacles = count;
  const float half = width / 2;
  s.spawnRadius = count == 1 ? half - kObstacleWidth : std::max(half - kHazardCentreMargin, 0.71f);
}

Template StaticPlatform(const std::string& name, float width, int hazards, const std::vector<Template>& obstacles) {
  return MakeTemplate(name, [=](SceneObject& root) {
    Deck(root, width, "PlatformClean");
    if (hazards > 0) Hazards<ObstacleSpawner>(root, width, hazards, obstacles);
  });
}

// A deck that slides between its turning points on a rail, with a gear under each of its ends.
Template MovingPlatform(const std::string& name, int variant, int hazards, const std::vector<Template>& obstacles) {
  const float width = DeckSizes::kMoving[variant];
  const float turn = DeckSizes::kMovingTurn[variant];
  return MakeTemplate(name, [=](SceneObject& root) {
    SceneObject& lines = Child(root, "lines", {0, -0.22f, 0});
    lines.AddComponent<SpriteRenderer>("Rail", Vec2{width, 0.12f}, Color{}, 0);
    SceneObject& deck = Child(root, "platform", {0, 0, 0});
    Deck(deck, width, "PlatformMoving");
    if (hazards > 0) Hazards<MoveObstacleSpawner>(deck, width, hazards, obstacles);
    SceneObject& left = Child(deck, "leftGear", {-width / 2, -0.2f, 0});
    SceneObject& right = Child(deck, "rightGear", {width / 2, -0.2f, 0});
    for (SceneObject* gear : {&left, &right}) gear->AddComponent<SpriteRenderer>("Gear", Vec2{0.5f, 0.5f}, Color{}, 0);
    auto& engine = root.AddComponent<PlatformMoveEngine>();
    engine.platform = deck;
    engine.leftGear = left;
    engine.rightGear = right;
    engine.lines = lines;
    engine.minX = -turn;
    engine.maxX = turn;
  });
}

// Four pieces hang frozen in place until the falling chef lands; then each drops and spins.
Template BreakablePlatform(const std::string& name) {
  return MakeTemplate(name, [](SceneObject& root) {
    BodyDef hanging;
    hanging.constraints.freezeY = true;
    hanging.constraints.freezeX = true;
    Body2D& rootBody = root.AddComponent<Body2D>(hanging);
    const float piece = DeckSizes::kBreakable / 4;
    for (int i = 0; i < 4; ++i) {
      SceneObject& p = Child(root, "piece" + std::to_string(i), {-DeckSizes::kBreakable / 2 + piece * (i + 0.5f), 0, 0});
      BodyDef def;
      def.constraints.freezeY = true;
      p.AddComponent<Body2D>(def);
      p.AddComponent<SpriteRenderer>("BreakablePiece", Vec2{piece * 0.96f, DeckSizes::kDrawnThickness}, Color{}, 1);
    }
    SceneObject& deck = Child(root, "breakableDeck", {0, 0, 0});
    deck.SetTag("Platforms");
    Trigger(deck, {DeckSizes::kBreakable, DeckSizes::kThickness});
    deck.AddComponent<BreakablePlaytformEngine>().breakableParentRb = rootBody;
  });
}

}  // namespace

CourseTemplates MakeCourseTemplates() {
  CourseTemplates t;
  const std::vector<Template> obstacles = ObstacleTemplates();
  for (int v = 0; v < 4; ++v) {
    const std::string n = std::to_string(v);
    t.cleans.push_back(StaticPlatform("cleans" + n, DeckSizes::kStatic[v], 0, obstacles));
    t.easyObsticle.push_back(StaticPlatform("easyObsticle" + n, DeckSizes::kStatic[v], 1, obstacles));
    t.hardObstacle.push_back(StaticPlatform("hardObstacle" + n, DeckSizes::kStatic[v], 2, obstacles));
    t.cleanMove.push_back(MovingPlatform("cleanMove" + n, v, 0, obstacles));
    t.easyMoveObstacle.push_back(MovingPlatform("easyMoveObstacle" + n, v, 1, obstacles));
    t.hardMoveOnstacle.push_back(MovingPlatform("hardMoveOnstacle" + n, v, 2, obstacles));
    t.breakables.push_back(BreakablePlatform("breakables" + n));
  }

  t.WinPlatform = MakeTemplate("WinPlatform", [](SceneObject& root) {
    root.SetTag("WinPlatform");
    root.AddComponent<SpriteRenderer>("WinPlatform", Vec2{2.8f, 0.4f}, Color{}, 1);
    Trigger(root, {2.8f, DeckSizes::kThickness});
    for (float x : {-1.1f, 1.1f}) {
      SceneObject& flag = Child(root, "WinFlag", {x, 0.7f, 0});
      flag.AddComponent<SpriteRenderer>("WinFlag", Vec2{0.6f, 1.0f}, Color{}, 2);
      flag.SetActive(false);  // shown when the level is won
    }
  });
  t.safePlatform = MakeTemplate("safePlatform", [](SceneObject& root) {
    Deck(root, 2.6f, "SafePlatform");
    // In front of the hazards and cheese of the course behind it, so nothing seems to stand on it.
    root.GetComponent<SpriteRenderer>()->sortingOrder = 4;
  });
  t.cheese = MakeTemplate("cheese", [](SceneObject& root) {
    root.SetTag("Cheese");
    root.AddComponent<SpriteRenderer>("Cheese", Vec2{0.45f, 0.38f}, Color{}, 2);
    ColliderDef def;
    def.shape = ColliderShape::Circle;
    def.radius = 0.22f;
    def.isTrigger = true;
    root.AddComponent<Collider>(def);
    auto& bob = root.AddComponent<MoveUpDownScript>();
    bob.moveDistance = 0.12f;
    bob.moveSpeed = 0.25f;
  });
  t.fallingCheese = MakeTemplate("fallingCheese", [](SceneObject& root) {
    // Pale and see-through behind the course, so the rain never passes for cheese to catch.
    root.AddComponent<SpriteRenderer>("FallingCheese", Vec2{0.5f, 0.42f}, Color{1, 0.97f, 0.85f, 0.4f}, -1);
    root.AddComponent<FallingCheeseEngine>();
  });
  const char* pickupTags[] = {"JetCheese", "Shield", "Wrench"};
  const char* pickupSprites[] = {"PickupCheeseJet", "PickupShield", "PickupWrench"};
  for (int i = 0; i < 3; ++i) {
    std::string tag = pickupTags[i], sprite = pickupSprites[i];
    t.powerups.push_back(MakeTemplate("powerups" + std::to_string(i), [tag, sprite](SceneObject& root) {
      root.SetTag(tag);
      root.AddComponent<SpriteRenderer>(sprite, Vec2{0.6f, 0.6f}, Color{}, 2);
      ColliderDef def;
      def.shape = ColliderShape::Circle;
      def.radius = 0.3f;
      def.isTrigger = true;
      root.AddComponent<Collider>(def);
      auto& bob = root.AddComponent<MoveUpDownScript>();
      bob.moveDistance = 0.15f;
      bob.moveSpeed = 0.3f;
    }));
  }
  return t;
}

}  // namespace bv
