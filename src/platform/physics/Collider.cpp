#include "platform/physics/Collider.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bv {

namespace {

// Box2D asserts on shapes without area; a collider squashed to zero scale keeps a speck.
constexpr float kMinExtent = 1e-3f;

float Extent(float size, float scale) { return std::max(std::fabs(size * scale), kMinExtent); }

// Shapes `shape` (of the def's kind) for an object of lossy scale `scale`.
void Fit(b2Shape& shape, const ColliderDef& def, Vec3 scale) {
  b2Vec2 centre(def.offset.x * scale.x, def.offset.y * scale.y);
  if (def.shape == ColliderShape::Box) {
    static_cast<b2PolygonShape&>(shape).SetAsBox(Extent(def.size.x, scale.x) / 2, Extent(def.size.y, scale.y) / 2,
                                                 centre, 0);
    return;
  }
  auto& circle = static_cast<b2CircleShape&>(shape);
  circle.m_p = centre;
  circle.m_radius = Extent(def.radius, std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

}  // namespace

Collider::Collider(const ColliderDef& def) : def_(def) {
  static unsigned long made = 0;
  creationOrder_ = ++made;
}

Collider::~Collider() = default;

void Collider::OnActivation(bool active) {
  if (active) Ensure();
  // A collider on a Body2D is enabled along with that body.
  if (!ownBody_) return;
  if (active) {
    PhysicsWorld::Pose pose = PhysicsWorld::PoseOf(object());
    ownBody_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.radians);
  }
  ownBody_->SetEnabled(active);
}

void Collider::EnterAfterHold() {
  awaitSlot_ = 0;
  if (object().activeInHierarchy()) Ensure();
}

void Collider::OnFreed() {
  freed_ = true;
  if (!physics_) return;
  if (awaitSlot_) physics_->StopAwaiting(awaitSlot_);
  if (ownBody_) {
    DropOwnBody();
  } else if (fixture_) {
    host_->body_->DestroyFixture(fixture_);
    host_->ApplyMass();
  }
  fixture_ = nullptr;
  if (listed_) physics_->Remove(*this);
  listed_ = false;
}

void Collider::DropOwnBody() {
  physics_->box2d().DestroyBody(ownBody_);
  ownBody_ = nullptr;
  fixture_ = nullptr;
}

void Collider::OnOutsideWindow(bool outside) {
  if (host_ || freed_ || !physics_) return;
  if (!outside) {
    if (object().activeInHierarchy()) Ensure();
    return;
  }
  if (awaitSlot_) physics_->StopAwaiting(awaitSlot_);
  if (ownBody_) DropOwnBody();
  if (listed_) physics_->Remove(*this);
  listed_ = false;
}

void Collider::Forget() {
  awaitSlot_ = 0;
  physics_ = nullptr;
  listed_ = false;
  ownBody_ = nullptr;
  fixture_ = nullptr;
  freed_ = true;
}

void Collider::Register() {
  if (!physics_) physics_ = &object().world().physics();
  if (!listed_) physics_->Add(*this);
  listed_ = true;
}

void Collider::Ensure() {
  if (fixture_ || freed_) return;
  if (!physics_) physics_ = &object().world().physics();
  if (physics_->holding()) {
    if (!awaitSlot_) physics_->Await(*this, awaitSlot_);
    return;
  }
  auto* host = object().GetComponent<Body2D>();
  if (!host && object().outsideWindow()) return;  // made when the object enters the window
  Register();
  if (host) {
    // A body made just now takes every collider of its object, this one included.
    if (host->body() && !fixture_) AttachTo(*host);
    return;
  }
  PhysicsWorld::Pose pose = PhysicsWorld::PoseOf(object());
  b2BodyDef bd;
  bd.type = b2_kinematicBody;
  bd.position.Set(pose.position.x, pose.position.y);
  bd.angle = pose.radians;
  bd.enabled = object().activeInHierarchy();
  ownBody_ = physics_->box2d().CreateBody(&bd);
  MakeFixture(*ownBody_);
}

void Collider::AttachTo(Body2D& host) {
  if (freed_ || (host_ == &host && fixture_)) return;
  Register();
  if (ownBody_) DropOwnBody();
  host_ = &host;
  MakeFixture(*host.body_);
  host.ApplyMass();
}

void Collider::DetachFrom(Body2D& host) {
  if (host_ != &host) return;
  host_ = nullptr;
  fixture_ = nullptr;
}

b2Body* Collider::carrier() const { return ownBody_ ? ownBody_ : (host_ ? host_->body_ : nullptr); }

void Collider::MakeFixture(b2Body& on) {
  scale_ = object().lossyScale();
  b2PolygonShape box;
  b2CircleShape circle;
  b2Shape& shape = def_.shape == ColliderShape::Box ? static_cast<b2Shape&>(box) : circle;
  Fit(shape, def_, scale_);
  b2FixtureDef fd;
  fd.shape = &shape;
  // The body's mass is set apart from density; density only spreads it over the colliders.
  fd.density = 1;
  fd.isSensor = def_.isTrigger;
  fd.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
  fixture_ = on.CreateFixture(&fd);
  syncedVersion_ = object().transformVersion();
}

void Collider::Resize(Vec3 scale) {
  scale_ = scale;
  // Reshaped in place rather than remade, so that a resize keeps its contacts (remaking would
  // end and restart every overlap). Box2D allows this as long as the vertex count stays.
  Fit(*fixture_->GetShape(), def_, scale);
  // Refresh the broad-phase bounds for the new shape.
  b2Body* body = carrier();
  body->SetTransform(body->GetPosition(), body->GetAngle());
  if (host_) host_->ApplyMass();
}

void Collider::BeforeStep() {
  if (!fixture_ || !carrier()->IsEnabled()) return;
  unsigned long version = object().transformVersion();
  if (version == syncedVersion_) return;
  syncedVersion_ = version;
  Vec3 scale = object().lossyScale();
  if (!(scale == scale_)) Resize(scale);
  if (ownBody_) {
    PhysicsWorld::Pose pose = PhysicsWorld::PoseOf(object());
    ownBody_->SetTransform(b2Vec2(pose.position.x, pose.position.y), pose.radians);
  }
}

}  // namespace bv
