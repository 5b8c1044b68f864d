#pragma once

#include "platform/engine/Ref.h"
#include "platform/math/Vec.h"

#include <cstddef>
#include <memory>
#include <vector>

class b2World;

namespace bv {

class SceneObject;
class Component;
class Body2D;
class Collider;

// One start of an overlap between two colliders, at least one of them a trigger. When only one
// is a trigger, `a` is the trigger's object.
struct TriggerContact {
  Ref<SceneObject> a;
  Ref<SceneObject> b;
};

// The 2D physics of a World, over Box2D. Gravity (0, -9.81).
// Box2D callbacks only record which trigger pairs began; the engine delivers them after the step.
//
// What Box2D 2.4 decides for us:
// - Two non-dynamic bodies never touch: a trigger on a static or kinematic object (or a collider
//   without a Body2D, which gets a kinematic body) only meets objects with a dynamic Body2D.
// - Box2D pairs up newly overlapping colliders at the end of a step and reports the begin in the
//   step after, so a begin arrives one step after the overlap appears (two when code moved an
//   object into the overlap, as the move is only seen at the next step).
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();

  // One fixed step of `dt` seconds: bodies and colliders whose objects code moved are carried to
  // their new poses, the world steps, and body poses are written back to their objects.
  void Step(float dt);
  // The overlaps that began during the steps since the last call, ordered by the creation order
  // of the trigger's collider, then of the other's.
  std::vector<TriggerContact> TakeTriggerBegins();

  Vec2 gravity() const;
  b2World& box2d();

  // Called by the world. From a scene load until the stepped window is first set, bodies and
  // colliders wait to be made in Box2D (a Body2D that code needs meanwhile is made disabled).
  // Setting the window, or the first step if it comes before, makes what is active and inside it,
  // in the order it waited; what lies outside is made when it enters. Box2D files every shape
  // made since its last step in a move buffer that each removal scans whole, so a course made
  // whole and then cut to the window would cost the square of its length.
  void HoldUntilWindow();
  void ReleaseHold();
  bool holding() const;

 private:
  friend class Body2D;
  friend class Collider;

  // A scene object's world pose as Box2D sees it: x, y and the angle about z.
  struct Pose {
    Vec2 position;
    float radians = 0;
  };
  static Pose PoseOf(const SceneObject& object);

  // Bodies and colliders register while they hold Box2D objects, so that each step can sync them
  // and so that they can be told when this world goes first.
  void Add(Body2D& body);
  void Remove(Body2D& body);
  // A body outside the stepped window is disabled: the step leaves it out until it is back.
  void SetStepped(Body2D& body, bool stepped);
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // A body or collider waits for the hold to end. `slot` remembers where, so that one that
  // leaves the window or is freed meanwhile is struck off at once; it reads 0 when not waiting.
  void Await(Component& waiting, std::size_t& slot);
  void StopAwaiting(std::size_t& slot);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bv
