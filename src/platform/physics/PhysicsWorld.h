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

// One start of an overlap between two colliders, at least one of them a trigger.
struct TriggerContact {
  Ref<SceneObject> a;
  Ref<SceneObject> b;
};

// The 2D physics of a World, over Box2D. Gravity (0, -9.81).
// Box2D callbacks only record which trigger pairs began; the engine delivers them after the step.
class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();

  // One fixed step of `dt` seconds: bodies and colliders whose objects code moved are carried to
  // their new poses, the world steps, and body poses are written back to their objects.
  void Step(float dt);
  // The overlaps that began during the steps since the last call, in the order they began.
  std::vector<TriggerContact> TakeTriggerBegins();

  Vec2 gravity() const;
  b2World& box2d();

 private:
  friend class Body2D;
  friend class Collider;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bv
