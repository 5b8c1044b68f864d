/*
 * Checks the transforms of scene objects, alone and under a parent, and how a parent's active flag
 * reaches its children. The expected positions are worked out by hand from quarter turns and plain
 * offsets, and are compared with a small tolerance because rotations leave rounding errors.
 */
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

#include <gtest/gtest.h>

namespace bv {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SceneObject, BecomingAChildKeepsTheWorldPositionAndParentsCarryChildren) {
  World w;
  SceneObject& platform = w.CreateObject("platform");
  platform.SetPosition({1, 5, 0});
  SceneObject& obstacle = w.CreateObject("obstacle");
  obstacle.SetPosition({1.5f, 5.65f, 0});
  obstacle.SetParent(&platform);
  ExpectNear(obstacle.position(), {1.5f, 5.65f, 0});
  platform.Translate({-2, 0, 0});
  ExpectNear(obstacle.position(), {-0.5f, 5.65f, 0});

  // A rotated, scaled parent still keeps the child's world pose at reparenting.
  SceneObject& gear = w.CreateObject("gear");
  gear.SetEulerAngles({0, 0, 90});
  gear.SetLocalScale({2, 2, 1});
  gear.SetPosition({3, 3, 0});
  SceneObject& tooth = w.CreateObject("tooth");
  tooth.SetPosition({4, 3, 0});
  tooth.SetParent(&gear);
  ExpectNear(tooth.position(), {4, 3, 0});
  gear.Rotate({0, 0, 90});
  // The tooth sits at (1, 0) from the gear's centre (3, 3); a quarter turn makes that (0, 1),
  // hence (3, 4).
  ExpectNear(tooth.position(), {3, 4, 0});  // a quarter turn more carries it round the gear
}

TEST(SceneObject, TranslateInOwnAxesFollowsTheRotation) {
  World w;
  SceneObject& o = w.CreateObject("o");
  o.SetEulerAngles({0, 0, 90});
  // After a turn of 90 degrees the object's own x axis points along the world's y axis.
  o.Translate({1, 0, 0}, Space::Self);
  ExpectNear(o.position(), {0, 1, 0});
  o.Translate({1, 0, 0}, Space::World);
  ExpectNear(o.position(), {1, 1, 0});
}

TEST(SceneObject, EulerAnglesRoundTrip) {
  World w;
  SceneObject& o = w.CreateObject("o");
  for (Vec3 angles : {Vec3{0, 0, 20}, Vec3{0, 0, 340}, Vec3{10, 20, 30}, Vec3{0, 180, 0}}) {
    o.SetEulerAngles(angles);
    // Different angle triples can describe one rotation, and so can a quaternion and its negative.
    // The angles are therefore compared as quaternions, whose dot product is 1 or -1 when the
    // rotations agree.
    Quat back = Quat::FromEuler(o.eulerAngles());
    Quat want = Quat::FromEuler(angles);
    float dot = back.x * want.x + back.y * want.y + back.z * want.z + back.w * want.w;
    EXPECT_NEAR(std::fabs(dot), 1.f, 1e-4f) << angles.x << "," << angles.y << "," << angles.z;
  }
  o.SetEulerAngles({0, 0, 20});
  o.Rotate({0, 0, -30});
  // 20 - 30 is -10, which is reported as 350.
  EXPECT_NEAR(o.eulerAngles().z, 350.f, 1e-3f);
}

TEST(SceneObject, ActiveInHierarchyNeedsEveryAncestor) {
  World w;
  SceneObject& screen = w.CreateObject("screen");
  SceneObject& button = w.CreateObject("button", &screen);
  screen.SetActive(false);
  // Switching the parent off leaves the child's own flag alone; only the combined state changes.
  EXPECT_TRUE(button.activeSelf());
  EXPECT_FALSE(button.activeInHierarchy());
  EXPECT_EQ(w.FindByName("button"), nullptr);
  EXPECT_EQ(w.FindByName("button", true), &button);
}

}  // namespace
}  // namespace bv
