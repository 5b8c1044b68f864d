#include "platform/physics/Body2D.h"

#include "platform/engine/Template.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include "PhysicsTestSupport.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace bv {
namespace {

using test::Load;
using test::Step;

TEST(Body2D, ABounceImpulseOnAUnitMassAtDoubleGravityRisesAboutFourPointSix) {
  World w;
  SceneObject* chef = nullptr;
  Load(w, [&](World& w) {
    chef = &w.CreateObject("chef");
    chef->SetPosition({0, 0, -1});
    chef->SetLocalScale({-0.6f, 0.6f, 0});  // facing left, as the chef does
    chef->AddComponent<Body2D>(BodyDef{.gravityScale = 2});
    chef->AddComponent<Collider>(ColliderDef{.isTrigger = true});
  });
  Body2D& body = *chef->GetComponent<Body2D>();

  body.AddForce({0, 13.5f}, ForceMode::Impulse);
  EXPECT_FLOAT_EQ(body.velocity().y, 13.5f);
  float apex = 0;
  for (int i = 0; i < 200 && body.velocity().y >= 0; ++i) {
    Step(w);
    apex = std::max(apex, chef->position().y);
  }
  // v^2 / 2g = 13.5^2 / (2 * 19.62) = 4.64; a 0.02 s step lands a little lower.
  RecordProperty("apex", std::to_string(apex));
  EXPECT_GT(apex, 4.4f);
  EXPECT_LT(apex, 4.75f);
  EXPECT_EQ(chef->position().z, -1);  // the write-back keeps the object's depth
}

TEST(Body2D, MassHoldsWhateverTheColliders) {
  struct Case {
    const char* name;
    float mass;
    bool colliderFirst;  // scene recipes add components in either order
    bool withCollider;
    ColliderDef collider;
    Vec3 laterScale;  // applied after the first step, which reshapes the collider
    float launch;
  };
  const ColliderDef bigBox{.size = {10, 10}};
  const ColliderDef bigCircle{.shape = ColliderShape::Circle, .radius = 4};
  const std::array<Case, 6> cases{{
      {"big box", 1, false, true, bigBox, {1, 1, 1}, 13.5f},
      {"big box added before the body", 1, true, true, bigBox, {1, 1, 1}, 13.5f},
      {"big circle", 1, false, true, bigCircle, {1, 1, 1}, 13.5f},
      {"no collider", 1, false, false, {}, {1, 1, 1}, 13.5f},
      {"mass 2", 2, false, true, bigBox, {1, 1, 1}, 6.75f},
      {"big box scaled up later", 1, false, true, bigBox, {3, 3, 1}, 13.5f},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject* o = nullptr;
    Load(w, [&](World& w) {
      o = &w.CreateObject("body");
      if (c.withCollider && c.colliderFirst) o->AddComponent<Collider>(c.collider);
      o->AddComponent<Body2D>(BodyDef{.mass = c.mass, .gravityScale = 0});
      if (c.withCollider && !c.colliderFirst) o->AddComponent<Collider>(c.collider);
    });
    Body2D& body = *o->GetComponent<Body2D>();
    Step(w);
    o->SetLocalScale(c.laterScale);
    Step(w);

    body.AddForce({0, 13.5f}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(body.velocity().y, c.launch);
    EXPECT_FLOAT_EQ(body.mass(), c.mass);
  }
}

TEST(Body2D, FrozenAxesHoldExactlyUntilReleased) {
  struct Case {
    const char* name;
    BodyConstraints frozen;
  };
  const std::array<Case, 4> cases{{
      {"x", {.freezeX = true}},
      {"y", {.freezeY = true}},
      {"x and y", {.freezeX = true, .freezeY = true}},
      {"rotation", {.freezeRotation = true}},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject* o = nullptr;
    Load(w, [&](World& w) {
      o = &w.CreateObject("body");
      o->SetPosition({1.25f, 3.5f, 0});
      o->AddComponent<Body2D>(BodyDef{.gravityScale = 2, .constraints = c.frozen});
      o->AddComponent<Collider>();
    });
    Body2D& body = *o->GetComponent<Body2D>();
    auto push = [&] {
      body.AddForce({4, 9}, ForceMode::Impulse);
      body.AddForce({30, -20});
      body.AddTorque(0.5f, ForceMode::Impulse);
    };

    for (int i = 0; i < 40; ++i) {
      push();
      Step(w);
      if (c.frozen.freezeX) {
        ASSERT_EQ(o->position().x, 1.25f);
        ASSERT_EQ(body.position().x, 1.25f);
        ASSERT_EQ(body.velocity().x, 0.f);
      }
      if (c.frozen.freezeY) {
        ASSERT_EQ(o->position().y, 3.5f);
        ASSERT_EQ(body.position().y, 3.5f);
        ASSERT_EQ(body.velocity().y, 0.f);
      }
      if (c.frozen.freezeRotation) {
        ASSERT_EQ(o->eulerAngles().z, 0.f);
        ASSERT_EQ(body.angularVelocity(), 0.f);
      }
    }

    body.SetConstraints({});
    for (int i = 0; i < 5; ++i) {
      push();
      Step(w);
    }
    EXPECT_NE(o->position().x, 1.25f);
    EXPECT_NE(o->position().y, 3.5f);
    EXPECT_NE(o->eulerAngles().z, 0.f);
  }
}

// A breakable platform: a placed template whose root and pieces hang frozen in y, each piece with
// its own body, until they are released one by one.
TEST(Body2D, FrozenBodiesHangWherePlacedWhileAParentBodyFalls) {
  const BodyDef hanging{.constraints = {.freezeY = true}};
  Template breakable = MakeTemplate("Breakable", [&](SceneObject& root) {
    for (float x : {-0.5f, 0.5f}) {
      SceneObject& piece = root.world().CreateObject("piece", &root);
      piece.SetLocalPosition({x, 0, 0});
      piece.AddComponent<Body2D>(hanging);
      piece.AddComponent<Collider>(ColliderDef{.size = {0.9f, 0.3f}});
    }
    // The root's body comes last, so that it is not first in any list by luck.
    root.AddComponent<Body2D>(hanging);
    root.AddComponent<Collider>(ColliderDef{.size = {2, 0.3f}, .isTrigger = true});
  });
  World w;
  SceneObject* root = nullptr;
  Load(w, [&](World& w) { root = &w.Place(breakable, {0, 7, 0}); });
  auto* rootBody = root->GetComponent<Body2D>();
  std::vector<SceneObject*> pieces = root->children();
  ASSERT_EQ(pieces.size(), 2u);

  Step(w, 20);
  EXPECT_EQ(rootBody->position().y, 7.f);
  for (auto* p : pieces) EXPECT_EQ(p->GetComponent<Body2D>()->position().y, 7.f);

  rootBody->SetConstraints({});
  Step(w, 20);
  EXPECT_NEAR(root->position().y, 7 - 0.5f * 9.81f * 0.4f * 0.4f, 0.05f);  // fell for 0.4 s
  for (auto* p : pieces) {
    EXPECT_EQ(p->GetComponent<Body2D>()->position().y, 7.f);
    EXPECT_NEAR(p->position().y, 7.f, 1e-4f);  // the object, despite its falling parent
  }

  for (auto* p : pieces) {
    p->GetComponent<Body2D>()->SetConstraints({});
    p->GetComponent<Body2D>()->AddForce({0, -3}, ForceMode::Impulse);
  }
  Step(w);
  for (auto* p : pieces) EXPECT_LT(p->position().y, 7.f);
}

TEST(Body2D, ACodeMoveCarriesTheBodyAndKeepsItsVelocity) {
  struct Case {
    const char* name;
    bool moveParent;
  };
  for (const Case& c : {Case{"the object", false}, Case{"its parent", true}}) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject* holder = nullptr;
    SceneObject* o = nullptr;
    Load(w, [&](World& w) {
      holder = &w.CreateObject("holder");
      o = &w.CreateObject("body", holder);
      o->AddComponent<Body2D>(BodyDef{.gravityScale = 0});
    });
    Body2D& body = *o->GetComponent<Body2D>();
    body.SetVelocity({0, -5});
    Step(w, 10);
    ASSERT_NEAR(o->position().y, -1.f, 1e-4f);

    (c.moveParent ? holder : o)->Translate({3, 0.6f, 0});
    EXPECT_NEAR(body.position().x, 3.f, 1e-4f);
    Step(w);
    EXPECT_NEAR(o->position().x, 3.f, 1e-4f);
    EXPECT_NEAR(o->position().y, -1.f + 0.6f - 0.1f, 1e-4f);
    EXPECT_FLOAT_EQ(body.velocity().y, -5.f);
  }
}

TEST(Body2D, MoveRotationTurnsTheBodyAtTheNextStep) {
  World w;
  SceneObject* o = nullptr;
  Load(w, [&](World& w) {
    o = &w.CreateObject("item");
    o->AddComponent<Body2D>(BodyDef{.gravityScale = 0});
    o->AddComponent<Collider>(ColliderDef{.shape = ColliderShape::Circle});
  });
  Body2D& body = *o->GetComponent<Body2D>();

  body.MoveRotation(30);
  EXPECT_EQ(o->eulerAngles().z, 0.f);
  Step(w);
  EXPECT_NEAR(o->eulerAngles().z, 30.f, 1e-3f);
  EXPECT_NEAR(body.rotation(), 30.f, 1e-3f);
  EXPECT_EQ(body.angularVelocity(), 0.f);

  // A falling item turns itself a little every step.
  const float dt = w.time().fixedDeltaTime;
  for (int i = 0; i < 50; ++i) {
    body.MoveRotation(body.rotation() + 90 * dt);
    Step(w);
  }
  EXPECT_NEAR(o->eulerAngles().z, 120.f, 1e-2f);
}

TEST(Body2D, AnInactiveBodyStaysPutAndResumesWhenActivated) {
  World w;
  SceneObject* item = nullptr;
  Load(w, [&](World& w) {
    item = &w.CreateObject("item");
    item->AddComponent<Body2D>();
    item->AddComponent<Collider>();
  });
  Body2D& body = *item->GetComponent<Body2D>();
  Step(w, 10);
  float fallen = item->position().y;
  ASSERT_LT(fallen, 0.f);
  Vec2 velocity = body.velocity();

  item->SetActive(false);
  Step(w, 10);
  EXPECT_EQ(item->position().y, fallen);

  item->SetPosition({0, 5, 0});  // moved while inactive
  item->SetActive(true);
  Step(w);
  // From the new place, with the speed it had when it stopped.
  const float dt = w.time().fixedDeltaTime;
  EXPECT_NEAR(body.velocity().y, velocity.y - 9.81f * dt, 1e-4f);
  EXPECT_NEAR(item->position().y, 5 + body.velocity().y * dt, 1e-4f);
}

// A body that carries no collider leaves Box2D while its piece is outside the window, and comes
// back as it left: where it was, as fast, turning as fast, asleep or awake; a like body that
// stayed in the window is its twin afterwards, step for step.
TEST(Body2D, ABodyWithoutCollidersLeavesBox2DOutsideTheWindowAndComesBackAsItWas) {
  World w;
  SceneObject *stays = nullptr, *leaves = nullptr, *sleeper = nullptr;
  Load(w, [&](World& w) {
    stays = &w.CreateObject("stays");
    leaves = &w.CreateObject("leaves");
    sleeper = &w.CreateObject("sleeper");
    stays->SetPosition({0, 0, 0});
    leaves->SetPosition({10, 0, 0});
    sleeper->SetPosition({20, 0, 0});
    for (SceneObject* o : {stays, leaves}) o->AddComponent<Body2D>(BodyDef{.gravityScale = 0});
    sleeper->AddComponent<Body2D>(BodyDef{.constraints = {.freezeX = true, .freezeY = true}});
  });
  w.KeepToWindow(*leaves);
  w.KeepToWindow(*sleeper);
  for (SceneObject* o : {stays, leaves}) {
    o->GetComponent<Body2D>()->SetVelocity({0.5f, 1});
    o->GetComponent<Body2D>()->SetAngularVelocity(30);
  }
  Step(w, 200);  // long enough for the frozen one to fall asleep
  const int bodies = w.physics().box2d().GetBodyCount();

  w.SetWindow(-100, -50);  // both kept pieces out of it
  EXPECT_EQ(w.physics().box2d().GetBodyCount(), bodies - 2);
  const Vec2 at = leaves->position().xy();
  const float spin = leaves->GetComponent<Body2D>()->angularVelocity();
  EXPECT_EQ(leaves->GetComponent<Body2D>()->velocity(), (Vec2{0.5f, 1}));
  Step(w, 50);
  EXPECT_EQ(leaves->position().xy(), at) << "resting outside the window";

  w.SetWindow(-100, 100);
  EXPECT_EQ(w.physics().box2d().GetBodyCount(), bodies);
  EXPECT_EQ(leaves->GetComponent<Body2D>()->velocity(), (Vec2{0.5f, 1}));
  EXPECT_FLOAT_EQ(leaves->GetComponent<Body2D>()->angularVelocity(), spin);
  const Vec2 offset = leaves->position().xy() - stays->position().xy();
  Step(w, 30);
  EXPECT_NEAR(leaves->position().x - stays->position().x, offset.x, 1e-4);
  EXPECT_NEAR(leaves->position().y - stays->position().y, offset.y, 1e-4);
  EXPECT_EQ(sleeper->position().xy(), (Vec2{20, 0})) << "a frozen piece still hangs where it was";
}

}  // namespace
}  // namespace bv
