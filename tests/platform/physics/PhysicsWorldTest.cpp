#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"

#include "PhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bv {
namespace {

using test::Load;
using test::Step;
using test::TriggerLog;

const std::vector<std::string>& Log(const SceneObject& o) { return o.GetComponent<TriggerLog>()->entered; }

TEST(PhysicsWorld, TriggerEnteredReachesBothObjectsOncePerStartOfOverlap) {
  for (bool colliderFirst : {false, true}) {
    SCOPED_TRACE(colliderFirst ? "collider added before the body" : "body added before the collider");
    World w;
    SceneObject* chef = nullptr;
    SceneObject* platform = nullptr;
    Load(w, [&](World& w) {
      chef = &w.CreateObject("chef");
      chef->SetPosition({0, 3, 0});
      if (colliderFirst) chef->AddComponent<Collider>();
      chef->AddComponent<Body2D>(BodyDef{.gravityScale = 0});
      if (!colliderFirst) chef->AddComponent<Collider>();
      chef->AddComponent<TriggerLog>();
      platform = &w.CreateObject("platform");
      platform->AddComponent<Collider>(ColliderDef{.size = {2, 0.2f}, .isTrigger = true});
      platform->AddComponent<TriggerLog>();
    });
    Body2D& body = *chef->GetComponent<Body2D>();

    body.SetVelocity({0, -5});
    for (int i = 0; i < 60 && Log(*chef).empty(); ++i) Step(w);
    body.SetVelocity({});
    Step(w, 30);  // resting inside the trigger
    EXPECT_EQ(Log(*chef), std::vector<std::string>{"platform"});
    EXPECT_EQ(Log(*platform), std::vector<std::string>{"chef"});

    body.SetVelocity({0, 5});
    Step(w, 40);  // out above it
    EXPECT_EQ(Log(*chef).size(), 1u);

    body.SetVelocity({0, -5});
    Step(w, 40);  // and through it again
    EXPECT_EQ(Log(*chef).size(), 2u);
    EXPECT_EQ(Log(*platform).size(), 2u);
  }
}

TEST(PhysicsWorld, FreedObjectsAndReloadedScenesLeaveNoBodiesBehind) {
  World w;
  Load(w, [](World& w) {
    SceneObject& chef = w.CreateObject("chef");
    chef.AddComponent<Collider>();
    chef.AddComponent<Body2D>();
    for (float y : {2.f, 4.f, 6.f}) {
      SceneObject& platform = w.CreateObject("platform");
      platform.SetPosition({0, y, 0});
      platform.AddComponent<Collider>(ColliderDef{.isTrigger = true});
    }
    if (w.FindByName("music")) return;  // kept from the last load
    SceneObject& music = w.CreateObject("music");
    music.AddComponent<Collider>();
    music.SurviveSceneLoads();
  });
  b2World& box2d = w.physics().box2d();
  Step(w);  // after a load, bodies are made at the first window or step
  const int loaded = box2d.GetBodyCount();
  EXPECT_EQ(loaded, 5);

  w.FindByName("platform")->Destroy();
  Step(w);
  EXPECT_EQ(box2d.GetBodyCount(), loaded - 1);

  for (int i = 0; i < 3; ++i) {
    w.LoadScene();
    Step(w);
  }
  Step(w);
  EXPECT_EQ(box2d.GetBodyCount(), loaded);
}

// After a scene load Box2D holds only what the first window takes in: nothing is made before
// the window is known, and a course piece outside it is made only when it enters, where its
// object stands and from rest, as if it had been stepped in the window all along.
TEST(PhysicsWorld, APieceOutsideTheFirstWindowIsMadeOnlyWhenItEnters) {
  World w;
  SceneObject *far = nullptr, *hanger = nullptr, *twin = nullptr;
  Load(w, [&](World& w) {
    auto piece = [&](const char* name, Vec3 at) {
      SceneObject& o = w.CreateObject(name);
      o.SetPosition(at);
      w.KeepToWindow(o);
      return &o;
    };
    SceneObject* near = piece("near", {0, 2, 0});
    near->AddComponent<Collider>(ColliderDef{.isTrigger = true});
    far = piece("far", {0, 50, 0});
    far->AddComponent<Collider>(ColliderDef{.isTrigger = true});
    far->AddComponent<TriggerLog>();
    hanger = piece("hanger", {3, 50, 0});
    hanger->AddComponent<Body2D>();
    twin = &w.CreateObject("twin");  // the hanger's like, in play from the start
    twin->SetPosition({6, 50, 0});
    twin->AddComponent<Body2D>();
    SceneObject& dropped = w.CreateObject("dropped");  // lies on the far trigger
    dropped.SetPosition({0, 50, 0});
    dropped.AddComponent<Body2D>(BodyDef{.gravityScale = 0});
    dropped.AddComponent<Collider>(ColliderDef{.size = {0.5f, 0.5f}});
  });
  b2World& box2d = w.physics().box2d();
  EXPECT_EQ(box2d.GetBodyCount(), 0) << "the window is not known yet";

  w.SetWindow(-10, 10);
  EXPECT_EQ(box2d.GetBodyCount(), 3) << "near, twin and dropped";
  EXPECT_EQ(box2d.GetContactManager().m_broadPhase.GetProxyCount(), 2);
  Step(w, 20);
  EXPECT_EQ(hanger->position().y, 50.f);
  EXPECT_TRUE(Log(*far).empty());
  const float fallen = twin->position().y;

  w.SetWindow(-10, 60);
  EXPECT_EQ(box2d.GetBodyCount(), 5);
  EXPECT_EQ(hanger->GetComponent<Body2D>()->velocity(), Vec2{});
  Step(w, 20);
  EXPECT_EQ(hanger->position().y, fallen) << "falls as its twin did";
  EXPECT_EQ(Log(*far), std::vector<std::string>{"dropped"});
}

}  // namespace
}  // namespace bv
