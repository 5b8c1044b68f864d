#pragma once

#include "platform/engine/Ref.h"
#include "platform/math/Vec.h"

#include <memory>
#include <vector>

class b2World;

namespace bv {

class SceneObject;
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

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bv
