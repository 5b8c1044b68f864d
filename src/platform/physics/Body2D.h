#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Vec.h"

#include <cstddef>
#include <optional>

class b2Body;
struct b2BodyDef;

namespace bv {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

// Axes a body may not move along or turn about. A frozen axis holds its coordinate exactly.
struct BodyConstraints {
  bool freezeX = false;
  bool freezeY = false;
  bool freezeRotation = false;
  bool operator==(const BodyConstraints&) const = default;
};

struct BodyDef {
  BodyType type = BodyType::Dynamic;
  float mass = 1;  // kilograms, whatever the size of the colliders
  float gravityScale = 1;
  BodyConstraints constraints;
  float linearDamping = 0;
  float angularDamping = 0.05f;
};

// The 2D rigid body of a scene object. It carries the colliders on its own object. Each physics
// step writes a dynamic or kinematic body's pose to its object (world x and y, z kept, and the z
// angle); moving the object by code carries the body along at the next step, velocity kept.
// Units are Box2D's (metres, kilograms, seconds) except angles, which are degrees.
class Body2D : public Component {
 public:
  explicit Body2D(const BodyDef& def = {});
  ~Body2D() override;

  BodyType type() const { return def_.type; }
  // World position and z angle (degrees): the body's, or the object's if code moved it since.
  Vec2 position() const;
  float rotation() const;

  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  float angularVelocity() const;  // degrees per second, counterclockwise
  void SetAngularVelocity(float degreesPerSecond);
  float mass() const { return def_.mass; }
  void SetMass(float mass);
  float gravityScale() const { return def_.gravityScale; }
  void SetGravityScale(float scale);
  BodyConstraints constraints() const { return def_.constraints; }
  // A newly frozen axis holds the current coordinate (and later wherever code puts the object);
  // its velocity reads 0. Clearing the freeze releases the body.
  void SetConstraints(BodyConstraints constraints);

  // Force: acts during the next step. Impulse: changes the velocity now (newton-seconds).
  void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
  // Torque in newton-metres (angular impulse in newton-metre-seconds), counterclockwise.
  void AddTorque(float torque, ForceMode mode = ForceMode::Force);
  // Turns the body to `degrees` about z at the start of the next physics step.
  void MoveRotation(float degrees);

 private:
  float EffectiveGravityScale() const;
  // Whether the Box2D body should take part now: active, inside the window and not held.
  bool Due() const;
  b2BodyDef MakeDef(Vec2 position, float radians) const;
  // Creates the Box2D body and puts the object's colliders and the chosen mass on it.
  void MakeBody(const b2BodyDef& def);
  friend class PhysicsWorld;
  friend class Collider;

  void OnActivation(bool active) override;
  void OnFreed() override;
  void OnOutsideWindow(bool outside) override;
  // The physics world's hold ended (PhysicsWorld::ReleaseHold): the body is made, or enabled if
  // code needed it meanwhile.
  void EnterAfterHold();

  // The Box2D body, made on first need (an object that never activates may still be configured)
  // and otherwise when its object is active and in play (PhysicsWorld::HoldUntilWindow); null
  // once freed or once the physics world is gone.
  b2Body* body();
  bool movedByCode() const;
  // Carries the body to its object's pose if code moved it; frozen axes hold at the new place.
  void SyncFromObject();
  // Box2D recomputes mass from density whenever fixtures change; put the chosen mass back.
  void ApplyMass();
  Vec2 WithoutFrozen(Vec2 velocity) const;
  void DropFrozenVelocity();

  // Called by the physics world around each step.
  void BeforeStep();
  void AfterStep();
  void RecordVersion();
  void Forget();

  BodyDef def_;
  PhysicsWorld* physics_ = nullptr;
  b2Body* body_ = nullptr;
  unsigned long syncedVersion_ = 0;
  Vec2 held_;  // the coordinates that frozen axes keep
  Vec2 lastPosition_;  // the pose last taken from or given to the object
  float lastRadians_ = 0;
  std::optional<float> pendingRadians_;
  bool freed_ = false;
  std::size_t awaitSlot_ = 0;  // waiting for the physics world's hold to end
  // What a body without colliders keeps while it is out of Box2D, outside the window.
  struct Resting {
    Vec2 position;
    float radians;
    Vec2 velocity;
    float angularVelocity;  // radians per second
    bool awake;
  };
  std::optional<Resting> resting_;
};

}  // namespace bv
