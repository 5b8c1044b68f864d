/*
 * Keeps an object's place in the hierarchy, its cached world pose and its active state, and passes
 * changes down to children and components. Setters write only local values and call Touch, which
 * marks the subtree stale; the next read goes through UpdateWorldPose, which first brings the
 * ancestors up to date. Activation and window changes walk the tree at once instead of waiting for
 * a read. The World is told of changes to tags, own active flags and root status because it keeps
 * indexes and observers that depend on them. Destroy only marks and queues.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/World.h"

#include <algorithm>
#include <cassert>

namespace bv {

World& Component::world() const { return object_->world(); }

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  // Retag finds the old index entry through tag_, so it must run before tag_ is overwritten.
  world_->Retag(*this, tag);
  tag_ = std::move(tag);
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active) return;
  // Taken before the flag flips. Under an inactive ancestor both readings are false, so components
  // hear nothing, though the World is still told that the own flag changed.
  bool was = activeInHierarchy();
  active_ = active;
  world_->NotifyActiveChanged(*this, active);
  bool now = activeInHierarchy();
  if (was != now) PropagateActivation(was, now);
}

bool SceneObject::outsideWindow() const {
  const SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->outsideWindow_;
}

// Unlike activation, this reaches every descendant, as window membership is decided by the root
// alone.
void SceneObject::PropagateOutsideWindow(bool outside) {
  for (auto& c : components_) c->NoteOutsideWindow(outside);
  for (auto* child : children_) child->PropagateOutsideWindow(outside);
}

void SceneObject::PropagateActivation(bool /*wasActive*/, bool nowActive) {
  // Only descendants whose own flag is on change state along with this one.
  for (auto& c : components_) c->OnActivation(nowActive);
  for (auto* child : children_)
    if (child->active_) child->PropagateActivation(!nowActive, nowActive);
}

Quat SceneObject::parentRotation() const { return parent_ ? parent_->rotation() : Quat{}; }
Vec3 SceneObject::parentScale() const { return parent_ ? parent_->lossyScale() : Vec3{1, 1, 1}; }

void SceneObject::UpdateWorldPose() const {
  // Touch never sets worldPoseStale_ without worldPositionStale_, so this one flag tells whether
  // anything needs work.
  if (!worldPositionStale_) return;
  if (!worldPoseStale_) {
    // Only moved: rotation and scale, this object's and its parent's, still hold.
    worldPosition_ = parent_ ? parent_->position() + parent_->rotation().Rotate(Vec3::Scale(parent_->lossyScale(), localPosition_))
                             : localPosition_;
    worldPositionStale_ = false;
    return;
  }
  if (parent_) {
    const Quat parentRotation = parent_->rotation();
    const Vec3 parentScale = parent_->lossyScale();
    // With an unrotated parent at x = 10 and scale 2, a local x of 1 gives 10 + 2 * 1 = 12.
    worldPosition_ = parent_->position() + parentRotation.Rotate(Vec3::Scale(parentScale, localPosition_));
    worldRotation_ = parentRotation * localRotation_;
    worldScale_ = Vec3::Scale(parentScale, localScale_);
  } else {
    worldPosition_ = localPosition_;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldPoseStale_ = worldPositionStale_ = false;
  worldEulerStale_ = true;
}

Vec3 SceneObject::eulerAngles() const {
  UpdateWorldPose();
  // The Euler form is converted only on request, and a pure move leaves it valid because only a
  // full pose update marks it stale.
  if (worldEulerStale_) {
    worldEuler_ = worldRotation_.ToEuler();
    worldEulerStale_ = false;
  }
  return worldEuler_;
}

Vec3 SceneObject::position() const {
  UpdateWorldPose();
  return worldPosition_;
}

void SceneObject::SetPosition(Vec3 world) {
  if (!parent_) {
    SetLocalPosition(world);
    return;
  }
  // Undoes UpdateWorldPose in reverse order: offset, rotation, then scale. With an unrotated
  // parent at x = 10 and scale 2, world x 14 becomes local 2. An axis whose parent scale is 0 gets
  // local 0, since no division is possible.
  Vec3 rel = parent_->rotation().Inverse().Rotate(world - parent_->position());
  Vec3 s = parent_->lossyScale();
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  SetLocalPosition({safeDiv(rel.x, s.x), safeDiv(rel.y, s.y), safeDiv(rel.z, s.z)});
}

void SceneObject::SetLocalPosition(Vec3 local) {
  localPosition_ = local;
  Touch(true);
}

Quat SceneObject::rotation() const {
  UpdateWorldPose();
  return worldRotation_;
}

void SceneObject::SetRotation(Quat world) {
  localRotation_ = parentRotation().Inverse() * world;
  Touch();
}

void SceneObject::SetLocalScale(Vec3 scale) {
  localScale_ = scale;
  Touch();
}

Vec3 SceneObject::lossyScale() const {
  UpdateWorldPose();
  return worldScale_;
}

void SceneObject::Translate(Vec3 offset, Space space) {
  if (space == Space::Self) offset = rotation().Rotate(offset);
  SetPosition(position() + offset);
}

void SceneObject::Rotate(Vec3 degrees, Space space) {
  Quat q = Quat::FromEuler(degrees);
  if (space == Space::Self)
    localRotation_ = localRotation_ * q;
  else
    SetRotation(q * rotation());
  Touch();
}

void SceneObject::Touch(bool positionOnly) {
  // One counter for all objects, so a version never repeats, not even across a change of parent.
  static unsigned long lastVersion = 0;
  version_ = ++lastVersion;
  worldPositionStale_ = true;
  if (!positionOnly) worldPoseStale_ = true;
  for (SceneObject* child : children_) child->Touch(positionOnly);
}

unsigned long SceneObject::transformVersion() const { return version_; }

void SceneObject::SetParent(SceneObject* parent) {
  if (parent == parent_) return;
  assert(parent != this);
  bool was = activeInHierarchy();
  const bool wasOutside = outsideWindow();
  // The world pose must be read while the old parent is still linked, as it can be worked out from
  // that parent.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  const bool wasRoot = !parent_;
  parent_ = parent;
  ++hierarchyVersion_;
  if (parent_) parent_->children_.push_back(this);
  if (wasRoot != !parent_) world_->NoteRootChange(*this, !parent_);
  // Keep the world pose: position, rotation and (as far as axes allow) scale.
  Vec3 ps = parentScale();
  auto safeDiv = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  // Written without a Touch of its own; the SetRotation that follows marks the whole pose stale.
  localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
  SetRotation(rot);
  SetPosition(pos);
  bool now = activeInHierarchy();
  if (was != now && active_) PropagateActivation(was, now);
  // Joining a course piece outside the window (a hazard put on its deck) sleeps along with it.
  if (outsideWindow() != wasOutside) PropagateOutsideWindow(!wasOutside);
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  // Looks at direct children only and returns the first match in child order.
  for (auto* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  // On an inactive object the component is not called now; it hears of activation when
  // PropagateActivation next reaches it.
  if (activeInHierarchy()) c.OnActivation(true);
}

void SceneObject::Destroy() {
  if (destroyPending_) return;
  destroyPending_ = true;
  // Children are queued before their parent, so their OnFreed hooks run first unless they were
  // already queued.
  for (auto* c : children_) c->Destroy();
  world_->QueueDestroy(*this);
}

void SceneObject::SurviveSceneLoads() {
  // LoadSceneNow looks for the survive flag on roots only, so the object has to become one.
  SetParent(nullptr);
  surviveLoads_ = true;
}

}  // namespace bv
