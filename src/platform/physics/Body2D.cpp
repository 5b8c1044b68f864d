#include "platform/physics/Body2D.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <cassert>

namespace bv {

namespace {

b2BodyType ToB2(BodyType type) {
  switch (type) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_dynamicBody;
}

}  // namespace

Body2D::Body2D(const BodyDef& def) : def_(def) { assert(def.mass > 0); }

Body2D::~Body2D() = default;

b2BodyDef Body2D::MakeDef(Vec2 position, float radians) const {
  b2BodyDef bd;
  bd.type = ToB2(def_.type);
  bd.position.Set(position.x, position.y);
  bd.angle = radians;
  bd.gravityScale = EffectiveGravityScale();
  bd.linearDamping = def_.linearDamping;
  bd.angularDamping = def_.angularDamping;
  bd.fixedRotation = def_.constraints.freezeRotation;
  // Bodies at rest sleep, so a long course of hanging pieces costs the step nothing; every change
  // that a sleeping body would miss (gravity, constraints) wakes it.
  bd.allowSleep = true;
  bd.enabled = Due();
  return bd;
}

bool Body2D::Due() const {
  return object().activeInHierarchy() && !object().outsideWindow() && !object().world().physics().holding();
}

b2Body* Body2D::body() {
  if (body_ || freed_ || physics_) return body_;
  physics_ = &object().world().physics();
  PhysicsWorld::Pose pose = PhysicsWorld::PoseOf(object());
  MakeBody(MakeDef(pose.position, pose.radians));
  if (physics_->holding() && !awaitSlot_) physics_->Await(*this, awaitSlot_);  // enabled when it ends
  physics_->Add(*this);
  // Outside the window the step has nothing to do for it: it joins the step's list on entering.
  if (object().outsideWindow()) physics_->SetStepped(*this, false);
  syncedVersion_ = object().transformVersion();
  held_ = lastPosition_ = pose.position;
  lastRadians_ = pose.radians;
  return body_;
}

void Body2D::MakeBody(const b2BodyDef& bd) {
  body_ = physics_->box2d().CreateBody(&bd);
  // Colliders added before this body move onto it.
  for (auto& c : object().components())
    if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->AttachTo(*this);
  ApplyMass();
}

void Body2D::OnActivation(bool active) {
  if (!body_ && !resting_ && !freed_) {
    PhysicsWorld& physics = object().world().physics();
    if (physics.holding()) {
      if (active && !awaitSlot_) physics.Await(*this, awaitSlot_);
      return;
    }
  }
  b2Body* b = body();
  if (!b) return;
  if (active) SyncFromObject();
  b->SetEnabled(Due());
}

void Body2D::EnterAfterHold() {
  awaitSlot_ = 0;
  if (Due()) OnActivation(true);
}

void Body2D::OnOutsideWindow(bool outside) {
  if (outside && awaitSlot_) object().world().physics().StopAwaiting(awaitSlot_);
  if (!body_ && !resting_) {
    // One that the hold left unmade, its piece being outside when it ended, is made on entering.
    if (!outside && !freed_ && Due()) OnActivation(true);
    return;
  }
  physics_->SetStepped(*this, !outside);
  if (outside && resting_) return;
  if (outside && !body_->GetFixtureList()) {
    // A body that carries no collider touches nothing: outside the window it leaves Box2D, whose
    // every step walks all of its bodies, and comes back as it was.
    const b2Vec2 p = body_->GetPosition(), v = body_->GetLinearVelocity();
    resting_ = Resting{{p.x, p.y}, body_->GetAngle(), {v.x, v.y}, body_->GetAngularVelocity(), body_->IsAwake()};
    physics_->box2d().DestroyBody(body_);
    body_ = nullptr;
    return;
  }
  if (!outside && resting_) {
    b2BodyDef bd = MakeDef(resting_->position, resting_->radians);
    bd.linearVelocity.Set(resting_->velocity.x, resting_->velocity.y);
    bd.angularVelocity = resting_->angularVelocity;
    bd.awake = resting_->awake;
    bd.enabled = false;
    resting_.reset();
    MakeBody(bd);
  }
  const bool enabled = Due();
  if (enabled == body_->IsEnabled()) return;
  if (enabled) SyncFromObject();
  body_->SetEnabled(enabled);
}

void Body2D::OnFreed() {
  freed_ = true;
  if (awaitSlot_) object().world().physics().StopAwaiting(awaitSlot_);
  if (resting_) physics_->Remove(*this);
  resting_.reset();
  if (!body_) return;
  for (auto& c : object().components())
    if (auto* collider = dynamic_cast<Collider*>(c.get())) collider->DetachFrom(*this);
  physics_->box2d().DestroyBody(body_);
  physics_->Remove(*this);
  body_ = nullptr;
}

void Body2D::Forget() {
  awaitSlot_ = 0;
  body_ = nullptr;
  resting_.reset();
  freed_ = true;
}

bool Body2D::movedByCode() const { return object().transformVersion() != syncedVersion_; }

void Body2D::SyncFromObject() {
  if (!movedByCode()) return;
  PhysicsWorld::Pose pose = PhysicsWorld::PoseOf(object());
  body_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.radians);
  held_ = lastPosition_ = pose.position;
  lastRadians_ = pose.radians;
  syncedVersion_ = object().transformVersion();
}

Vec2 Body2D::position() const {
  if (resting_ && !movedByCode()) return resting_->position;
  if (!body_ || movedByCode()) return object().position().xy();
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

float Body2D::rotation() const {
  if (resting_ && !movedByCode()) return resting_->radians * kRadToDeg;
  if (!body_ || movedByCode()) return object().eulerAngles().z;
  return body_->GetAngle() * kRadToDeg;
}

Vec2 Body2D::velocity() const {
  if (resting_) return resting_->velocity;
  if (!body_) return {};
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

Vec2 Body2D::WithoutFrozen(Vec2 v) const {
  if (def_.constraints.freezeX) v.x = 0;
  if (def_.constraints.freezeY) v.y = 0;
  return v;
}

void Body2D::DropFrozenVelocity() {
  if (!def_.constraints.freezeX && !def_.constraints.freezeY) return;
  b2Vec2 v = body_->GetLinearVelocity();
  Vec2 kept = WithoutFrozen({v.x, v.y});
  body_->SetLinearVelocity(b2Vec2(kept.x, kept.y));
}

void Body2D::SetVelocity(Vec2 velocity) {
  b2Body* b = body();
  if (!b) return;
  velocity = WithoutFrozen(velocity);
  b->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Body2D::angularVelocity() const {
  if (resting_) return resting_->angularVelocity * kRadToDeg;
  return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0.f;
}

void Body2D::SetAngularVelocity(float degreesPerSecond) {
  b2Body* b = body();
  if (!b) return;
  // Box2D still integrates a set angular velocity on a fixed-rotation body.
  if (def_.constraints.freezeRotation) degreesPerSecond = 0;
  b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Body2D::SetMass(float mass) {
  assert(mass > 0);
  def_.mass = mass;
  if (body()) ApplyMass();
}

float Body2D::EffectiveGravityScale() const {
  // A body that cannot move vertically would only gather speed that is dropped again, and that
  // would keep it from ever falling asleep.
  return def_.constraints.freezeY ? 0.f : def_.gravityScale;
}

void Body2D::SetGravityScale(float scale) {
  def_.gravityScale = scale;
  if (b2Body* b = body()) {
    b->SetGravityScale(EffectiveGravityScale());
    b->SetAwake(true);
  }
}

void Body2D::SetConstraints(BodyConstraints constraints) {
  b2Body* b = body();
  if (b) {
    // A newly frozen axis holds where the body is now.
    SyncFromObject();
    b2Vec2 p = b->GetPosition();
    if (constraints.freezeX && !def_.constraints.freezeX) held_.x = p.x;
    if (constraints.freezeY && !def_.constraints.freezeY) held_.y = p.y;
  }
  def_.constraints = constraints;
  if (!b) return;
  b->SetGravityScale(EffectiveGravityScale());
  b->SetAwake(true);
  if (b->IsFixedRotation() != constraints.freezeRotation) {
    b->SetFixedRotation(constraints.freezeRotation);
    ApplyMass();
  }
  DropFrozenVelocity();
}

void Body2D::AddForce(Vec2 force, ForceMode mode) {
  b2Body* b = body();
  if (!b) return;
  if (mode == ForceMode::Force) {
    b->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    return;
  }
  b->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
  DropFrozenVelocity();
}

void Body2D::AddTorque(float torque, ForceMode mode) {
  b2Body* b = body();
  if (!b) return;
  if (mode == ForceMode::Force)
    b->ApplyTorque(torque, true);
  else
    b->ApplyAngularImpulse(torque, true);
}

void Body2D::MoveRotation(float degrees) { pendingRadians_ = degrees * kDegToRad; }

void Body2D::ApplyMass() {
  if (!body_ || def_.type != BodyType::Dynamic) return;
  // Keep the fixtures' distribution (centre, shape of the inertia) and scale it to the mass.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  float centreSq = b2Dot(md.center, md.center);
  float inertia = md.I - md.mass * centreSq;  // about the centre of mass
  // Without fixtures, turn like a unit square.
  inertia = md.mass > 0 ? inertia * (def_.mass / md.mass) : def_.mass / 6.f;
  md.mass = def_.mass;
  md.I = inertia + def_.mass * centreSq;  // Box2D takes it about the body origin
  body_->SetMassData(&md);
}

void Body2D::BeforeStep() {
  if (!body_ || !body_->IsEnabled()) return;
  SyncFromObject();
  if (pendingRadians_) {
    body_->SetTransform(body_->GetPosition(), *pendingRadians_);
    pendingRadians_.reset();
  }
  DropFrozenVelocity();
}

void Body2D::AfterStep() {
  if (!body_ || !body_->IsEnabled() || def_.type == BodyType::Static) return;
  const BodyConstraints& c = def_.constraints;
  const b2Vec2 stepped = body_->GetPosition();
  // A sleeping body that holds its frozen coordinates has nothing to undo (a long course of
  // hanging breakable pieces would otherwise be re-placed every step).
  const bool offFrozen = (c.freezeX && stepped.x != held_.x) || (c.freezeY && stepped.y != held_.y);
  if ((c.freezeX || c.freezeY) && (body_->IsAwake() || offFrozen)) {
    // Box2D has no per-axis lock: undo what the step did along a frozen axis.
    b2Vec2 p = stepped;
    if (c.freezeX) p.x = held_.x;
    if (c.freezeY) p.y = held_.y;
    body_->SetTransform(p, body_->GetAngle());
    DropFrozenVelocity();
  }
  b2Vec2 p = body_->GetPosition();
  float radians = body_->GetAngle();
  // Unmoved bodies leave their objects alone, unless a parent's write-back just carried them off.
  bool bodyMoved = p.x != lastPosition_.x || p.y != lastPosition_.y || radians != lastRadians_;
  if (!bodyMoved && !movedByCode()) return;
  SceneObject& o = object();
  o.SetPosition({p.x, p.y, o.position().z});
  Vec3 euler = o.eulerAngles();
  euler.z = radians * kRadToDeg;
  o.SetEulerAngles(euler);
  lastPosition_ = {p.x, p.y};
  lastRadians_ = radians;
}

void Body2D::RecordVersion() {
  if (body_ && body_->IsEnabled()) syncedVersion_ = object().transformVersion();
}

}  // namespace bv
