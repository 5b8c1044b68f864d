#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bv {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

int Depth(const SceneObject& o) {
  int d = 0;
  for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
  return d;
}

// The bodies or colliders of the world, in the order they were added. Removing one leaves a
// hole, filled in when holes are half the list, so that tearing down a long course of them costs
// time in proportion to its length, not to its square.
template <class T>
struct Roster {
  std::vector<T*> items;  // null where one was removed
  std::unordered_map<const T*, std::size_t> slots;
  std::size_t holes = 0;

  bool Add(T* item) {
    if (!slots.emplace(item, items.size()).second) return false;
    items.push_back(item);
    return true;
  }
  bool Remove(const T* item) {
    auto it = slots.find(item);
    if (it == slots.end()) return false;
    items[it->second] = nullptr;
    slots.erase(it);
    if (++holes > items.size() / 2) {
      std::erase(items, nullptr);
      for (std::size_t i = 0; i < items.size(); ++i) slots[items[i]] = i;
      holes = 0;
    }
    return true;
  }
  template <class F>
  void ForEach(F&& f) const {
    for (T* item : items)
      if (item) f(item);
  }
};

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener {
  b2World world{b2Vec2(0.f, -9.81f)};
  Roster<Body2D> bodies;
  Roster<Body2D> steppedBodies;  // the bodies that the step visits
  Roster<Collider> colliders;
  // The bodies, parents first; sorted again only when bodies come or go or an object changes parent.
  std::vector<Body2D*> writeOrder;
  bool writeOrderStale = true;
  unsigned long sortedHierarchy = 0;
  struct Begin {
    unsigned long triggerOrder, otherOrder;  // the colliders' creation order
    TriggerContact contact;
  };
  std::vector<Begin> begins;
  bool holding = false;
  std::vector<Component*> held;  // in the order they began waiting; null where struck off

  // Calls `f` with each body or collider waiting for the hold, in turn. By index: a turn may
  // strike off one that has not had its own yet.
  template <class F>
  void ForEachHeld(F&& f) {
    for (std::size_t i = 0; i < held.size(); ++i) {
      if (auto* b = dynamic_cast<Body2D*>(held[i])) f(*b);
      else if (auto* c = dynamic_cast<Collider*>(held[i])) f(*c);
    }
  }

  // Runs inside b2World::Step: record only.
  void BeginContact(b2Contact* contact) override {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    // The trigger side goes first, so its object hears of the entry before the one that entered
    // (a breakable deck must see the chef still falling before the chef's landing clears that).
    if (!fa->IsSensor()) std::swap(fa, fb);
    auto* ca = reinterpret_cast<Collider*>(fa->GetUserData().pointer);
    auto* cb = reinterpret_cast<Collider*>(fb->GetUserData().pointer);
    begins.push_back({ca->creationOrder(), cb->creationOrder(), {&ca->object(), &cb->object()}});
  }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
  impl_->world.SetContactListener(impl_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive this world (it can go before the scene's objects are freed): they
  // must not touch Box2D objects that b2World's destructor is about to free.
  impl_->bodies.ForEach([](Body2D* b) { b->Forget(); });
  impl_->colliders.ForEach([](Collider* c) { c->Forget(); });
  impl_->ForEachHeld([](auto& waiting) { waiting.Forget(); });
  impl_->world.SetContactListener(nullptr);
}

void PhysicsWorld::Step(float dt) {
  Impl& m = *impl_;
  ReleaseHold();
  m.colliders.ForEach([](Collider* c) { c->BeforeStep(); });
  m.steppedBodies.ForEach([](Body2D* b) { b->BeforeStep(); });

  m.world.Step(dt, kVelocityIterations, kPositionIterations);

  // Parents first: writing a parent's pose moves its children, whose own bodies then correct them.
  if (m.writeOrderStale || m.sortedHierarchy != SceneObject::hierarchyVersion()) {
    m.writeOrder.clear();
    m.steppedBodies.ForEach([&m](Body2D* b) { m.writeOrder.push_back(b); });
    std::stable_sort(m.writeOrder.begin(), m.writeOrder.end(),
                     [](Body2D* a, Body2D* b) { return Depth(a->object()) < Depth(b->object()); });
    m.writeOrderStale = false;
    m.sortedHierarchy = SceneObject::hierarchyVersion();
  }
  for (auto* b : m.writeOrder) b->AfterStep();
  for (auto* b : m.writeOrder) b->RecordVersion();
}

std::vector<TriggerContact> PhysicsWorld::TakeTriggerBegins() {
  // Box2D finds new overlaps in the order of its tree, which depends on what else is in it; the
  // colliders' creation order does not, so begins of one step come in that order.
  std::vector<Impl::Begin> begins = std::exchange(impl_->begins, {});
  std::stable_sort(begins.begin(), begins.end(), [](const Impl::Begin& a, const Impl::Begin& b) {
    return a.triggerOrder != b.triggerOrder ? a.triggerOrder < b.triggerOrder : a.otherOrder < b.otherOrder;
  });
  std::vector<TriggerContact> contacts;
  contacts.reserve(begins.size());
  for (Impl::Begin& begin : begins) contacts.push_back(std::move(begin.contact));
  return contacts;
}

Vec2 PhysicsWorld::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x, g.y};
}

b2World& PhysicsWorld::box2d() { return impl_->world; }

void PhysicsWorld::HoldUntilWindow() { impl_->holding = true; }

void PhysicsWorld::ReleaseHold() {
  Impl& m = *impl_;
  if (!m.holding) return;
  m.holding = false;
  m.ForEachHeld([](auto& waiting) { waiting.EnterAfterHold(); });
  m.held.clear();
}

bool PhysicsWorld::holding() const { return impl_->holding; }

PhysicsWorld::Pose PhysicsWorld::PoseOf(const SceneObject& object) {
  return {object.position().xy(), object.eulerAngles().z * kDegToRad};
}

void PhysicsWorld::Add(Body2D& body) {
  impl_->bodies.Add(&body);
  SetStepped(body, true);
}
void PhysicsWorld::Remove(Body2D& body) {
  impl_->bodies.Remove(&body);
  SetStepped(body, false);
}
void PhysicsWorld::SetStepped(Body2D& body, bool stepped) {
  if (stepped ? impl_->steppedBodies.Add(&body) : impl_->steppedBodies.Remove(&body)) impl_->writeOrderStale = true;
}
void PhysicsWorld::Add(Collider& collider) { impl_->colliders.Add(&collider); }
void PhysicsWorld::Await(Component& waiting, std::size_t& slot) {
  impl_->held.push_back(&waiting);
  slot = impl_->held.size();  // one past its index
}
void PhysicsWorld::StopAwaiting(std::size_t& slot) {
  impl_->held[slot - 1] = nullptr;
  slot = 0;
}
void PhysicsWorld::Remove(Collider& collider) { impl_->colliders.Remove(&collider); }

}  // namespace bv
