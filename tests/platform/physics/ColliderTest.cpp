#include "platform/physics/Collider.h"

#include "platform/physics/Body2D.h"
#include "platform/physics/PhysicsWorld.h"

#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <box2d/box2d.h>

namespace bv {
namespace {

using test::Entries;
using test::Load;
using test::Step;
using test::TriggerLog;

// A chef with a dynamic body and a plain trigger of size `size` at `at`, both logging triggers.
struct ChefAndTrigger {
  SceneObject* chef = nullptr;
  SceneObject* trigger = nullptr;
  Body2D* body = nullptr;
};

ChefAndTrigger Build(World& w, Vec3 chefAt, Vec3 triggerAt, Vec2 triggerSize = {1, 1}) {
  ChefAndTrigger s;
  s.chef = &w.CreateObject("chef");
  s.chef->SetPosition(chefAt);
  s.body = &s.chef->AddComponent<Body2D>(BodyDef{.gravityScale = 0});
  s.chef->AddComponent<Collider>();
  s.chef->AddComponent<TriggerLog>();
  s.trigger = &w.CreateObject("trigger");
  s.trigger->SetPosition(triggerAt);
  s.trigger->AddComponent<Collider>(ColliderDef{.size = triggerSize, .isTrigger = true});
  s.trigger->AddComponent<TriggerLog>();
  return s;
}

TEST(Collider, AMirroredOrFlattenedObjectKeepsAWorkingCollider) {
  struct Case {
    const char* name;
    Vec3 chefScale;
    Vec2 offset;
    float platformX;
    int begins;
  };
  const std::array<Case, 6> cases{{
      {"facing left", {-0.6f, 0.6f, 0}, {}, 0, 1},
      {"facing right", {0.6f, 0.6f, 0}, {}, 0, 1},
      {"zero width", {0, 1, 1}, {}, 0, 1},
      {"zero height", {1, 0, 1}, {}, 0, 1},
      {"mirrored offset", {-1, 1, 1}, {1, 0}, -1, 1},
      {"unmirrored offset", {1, 1, 1}, {1, 0}, -1, 0},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject* chef = nullptr;
    SceneObject* platform = nullptr;
    Load(w, [&](World& w) {
      chef = &w.CreateObject("chef");
      chef->SetPosition({0, 3, 0});
      chef->SetLocalScale(c.chefScale);
      chef->AddComponent<Body2D>(BodyDef{.gravityScale = 0});
      chef->AddComponent<Collider>(ColliderDef{.size = {0.5f, 0.5f}, .offset = c.offset});
      platform = &w.CreateObject("platform");
      platform->SetPosition({c.platformX, 0, 0});
      platform->AddComponent<Collider>(ColliderDef{.size = {0.6f, 0.2f}, .isTrigger = true});
      platform->AddComponent<TriggerLog>();
    });
    chef->GetComponent<Body2D>()->SetVelocity({0, -5});
    Step(w, 60);  // from y 3 down through the platform to y -3
    EXPECT_EQ(Entries(*platform), c.begins);
  }
}

TEST(Collider, ScalingAnObjectResizesItsCollider) {
  for (bool scaleTrigger : {false, true}) {
    SCOPED_TRACE(scaleTrigger ? "trigger scaled" : "body scaled");
    World w;
    ChefAndTrigger s;
    Load(w, [&](World& w) { s = Build(w, {0, 0, 0}, {2.5f, 0, 0}); });
    SceneObject* grown = scaleTrigger ? s.trigger : s.chef;
    Step(w, 5);
    ASSERT_EQ(Entries(*s.chef), 0);

    grown->SetLocalScale({5, 5, 1});
    Step(w, 5);
    EXPECT_EQ(Entries(*s.chef), 1);
    EXPECT_EQ(Entries(*s.trigger), 1);

    // Resizing while overlapping is no new start of the overlap.
    grown->SetLocalScale({6, 6, 1});
    Step(w, 5);
    EXPECT_EQ(Entries(*s.chef), 1);
  }
}

TEST(Collider, FollowsItsObjectWhenCodeMovesTheParent) {
  World w;
  SceneObject* parent = nullptr;
  SceneObject* chef = nullptr;
  Load(w, [&](World& w) {
    ChefAndTrigger s = Build(w, {7, 0, 0}, {0, -2, 0});
    chef = s.chef;
    parent = &w.CreateObject("platform parent");
    s.trigger->SetParent(parent);
  });
  Step(w, 5);
  ASSERT_EQ(Entries(*chef), 0);

  // Turned a quarter, the parent carries its child from (0, -2) to its own position + (2, 0).
  parent->SetPosition({5, 0, 0});
  parent->SetEulerAngles({0, 0, 90});
  Step(w, 3);
  EXPECT_EQ(Entries(*chef), 1);

  parent->SetPosition({50, 0, 0});
  Step(w, 3);
  parent->SetPosition({5, 0, 0});
  Step(w, 3);
  EXPECT_EQ(Entries(*chef), 2);
}

TEST(Collider, OnAnInactiveObjectGivesNoContacts) {
  enum class Off { Trigger, TriggersParent, Chef };
  struct Case {
    const char* name;
    Off off;
  };
  const std::array<Case, 3> cases{{
      {"trigger inactive", Off::Trigger},
      {"trigger's parent inactive", Off::TriggersParent},
      {"chef inactive", Off::Chef},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    ChefAndTrigger s;
    SceneObject* switched = nullptr;
    Load(w, [&](World& w) {
      s = Build(w, {0, 0, 0}, {0, 0.5f, 0});  // overlapping from the start
      SceneObject& holder = w.CreateObject("holder");
      s.trigger->SetParent(&holder);
      switched = c.off == Off::Chef ? s.chef : c.off == Off::Trigger ? s.trigger : &holder;
      switched->SetActive(false);
    });
    Step(w, 10);
    EXPECT_EQ(Entries(*s.chef), 0);
    EXPECT_EQ(Entries(*s.trigger), 0);

    switched->SetActive(true);
    Step(w, 3);
    EXPECT_EQ(Entries(*s.chef), 1);
    EXPECT_EQ(Entries(*s.trigger), 1);

    // Coming back is a new start of the overlap.
    switched->SetActive(false);
    Step(w, 3);
    switched->SetActive(true);
    Step(w, 3);
    EXPECT_EQ(Entries(*s.chef), 2);
  }
}

// A course piece outside the stepped window is out of the physics world: code may move it there
// and nothing meets it; entering the window puts it back where its object stands, and an overlap
// found then is a new start. A piece joining it (a hazard put on its deck) goes out with it.
TEST(Collider, OutsideTheWindowAPieceLeavesThePhysicsWorldAndComesBackWhereItStands) {
  World w;
  ChefAndTrigger s;
  SceneObject* rider = nullptr;
  Load(w, [&](World& w) {
    s = Build(w, {5, 0, 0}, {0, 20, 0});
    rider = &w.CreateObject("rider");
    rider->SetPosition({-5, 20, 0});
    rider->AddComponent<Collider>(ColliderDef{.isTrigger = true});
  });
  Step(w);  // in play before the window is first set: everything is in the physics world
  w.KeepToWindow(*s.trigger);
  const int bodies = w.physics().box2d().GetBodyCount();
  w.SetWindow(-10, 10);
  rider->SetParent(s.trigger);
  EXPECT_EQ(w.physics().box2d().GetBodyCount(), bodies - 2);

  s.trigger->SetPosition({5, 0, 0});  // onto the chef, while outside
  Step(w, 5);
  EXPECT_EQ(Entries(*s.chef), 0);
  EXPECT_EQ(Entries(*s.trigger), 0);

  w.SetWindow(-10, 30);
  EXPECT_EQ(w.physics().box2d().GetBodyCount(), bodies);
  Step(w, 3);
  EXPECT_EQ(Entries(*s.chef), 1);
  EXPECT_EQ(Entries(*s.trigger), 1);
}

// Overlaps that begin in the same step reach the one that entered them in the creation order of
// the triggers, wherever Box2D's tree happens to file them.
TEST(Collider, OverlapsBeginningInOneStepComeInCreationOrder) {
  for (float firstX : {-0.2f, 0.2f}) {
    SCOPED_TRACE(firstX);
    World w;
    ChefAndTrigger s;
    SceneObject* second = nullptr;
    Load(w, [&](World& w) {
      s = Build(w, {0, 0, 0}, {firstX, 10, 0});
      second = &w.CreateObject("second");
      second->SetPosition({-firstX, 12, 0});
      second->AddComponent<Collider>(ColliderDef{.isTrigger = true});
    });
    Step(w, 2);
    s.trigger->SetPosition({firstX, 0, 0});
    second->SetPosition({-firstX, 0, 0});
    Step(w, 3);
    EXPECT_EQ(s.chef->GetComponent<TriggerLog>()->entered, (std::vector<std::string>{"trigger", "second"}));
  }
}

}  // namespace
}  // namespace bv
