#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

#include <cstddef>

class b2Body;
class b2Fixture;

namespace bv {

class Body2D;
class PhysicsWorld;

enum class ColliderShape { Box, Circle };

struct ColliderDef {
  ColliderShape shape = ColliderShape::Box;
  Vec2 size{1, 1};     // box: full width and height
  float radius = 0.5f; // circle
  Vec2 offset;         // centre, from the object's origin in its own axes
  bool isTrigger = false;
};

// A shape of a scene object for contacts. It belongs to the Body2D on its own object, whichever
// was added first; without one it gets a kinematic body of its own that follows the object,
// also when a moved parent carries it. That holds for a collider on a child of a body's object
// too: it is not part of that body and, being kinematic, meets only dynamic bodies, so put a
// body's colliders on the body's own object. Sizes and offset follow the object's lossy scale
// (sizes by absolute value, so a mirrored object keeps its collider).
class Collider : public Component {
 public:
  explicit Collider(const ColliderDef& def = {});
  ~Collider() override;

  const ColliderDef& def() const { return def_; }
  bool isTrigger() const { return def_.isTrigger; }
  // The Body2D that carries this collider, or null when it follows its object on its own.
  Body2D* attachedBody() const { return host_; }
  // Rises with every collider made: a stable order for overlaps that begin in the same step.
  unsigned long creationOrder() const { return creationOrder_; }

 private:
  friend class PhysicsWorld;
  friend class Body2D;

  void OnActivation(bool active) override;
  void OnFreed() override;
  // Outside the window a collider of its own drops its body (and leaves the per-step list);
  // one on a Body2D goes with that body.
  void OnOutsideWindow(bool outside) override;
  // The physics world's hold ended (PhysicsWorld::ReleaseHold): the own body is made.
  void EnterAfterHold();

  // Joins the physics world's per-step list.
  void Register();
  void DropOwnBody();
  // Makes the fixture (and the own body when there is no Body2D) on first need; while the
  // physics world holds, it waits for the hold to end instead.
  void Ensure();
  // Moves the fixture onto `host`'s body, dropping the own body.
  void AttachTo(Body2D& host);
  // `host`'s body is being destroyed, and the fixture with it.
  void DetachFrom(Body2D& host);
  b2Body* carrier() const;
  void MakeFixture(b2Body& on);
  // Fits the shape to a new lossy scale of the object.
  void Resize(Vec3 scale);

  // Called by the physics world before each step.
  void BeforeStep();
  void Forget();

  ColliderDef def_;
  unsigned long creationOrder_;
  PhysicsWorld* physics_ = nullptr;
  bool listed_ = false;  // in the physics world's per-step list
  Body2D* host_ = nullptr;
  b2Body* ownBody_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  unsigned long syncedVersion_ = 0;
  Vec3 scale_{1, 1, 1};  // the lossy scale the shape was made for
  bool freed_ = false;
  std::size_t awaitSlot_ = 0;  // its own body waits for the physics world's hold to end
};

}  // namespace bv
