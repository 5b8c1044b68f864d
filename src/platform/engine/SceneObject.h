#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec.h"

#include <memory>
#include <string>
#include <vector>

namespace bv {

class World;

enum class Space { Self, World };

// An object of the scene: a name, a tag, an active flag, a transform relative to its parent,
// children and attached components. Owned by its World; reach it from elsewhere through Ref.
class SceneObject : public Watchable {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }

  // Own flag, and whether this object and every ancestor are active.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  // Whether this object's root is kept to the world's stepped window and lies outside it.
  bool outsideWindow() const;

  // Transform. Positions and rotations are in world space unless named local.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 local);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const;
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::FromEuler(degrees)); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale);
  Vec3 lossyScale() const;
  // Moves by `offset`, along this object's own axes (Space::Self) or the world's.
  void Translate(Vec3 offset, Space space = Space::Self);
  // Rotates by Euler `degrees` about this object's own axes or the world's.
  void Rotate(Vec3 degrees, Space space = Space::Self);
  // Counts every transform change of this object or an ancestor; lets observers (bodies,
  // colliders) notice that code moved the object.
  unsigned long transformVersion() const;

  // Hierarchy. SetParent keeps the world position; a null parent makes this a root object.
  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  void SetParent(SceneObject* parent);
  // Counts every change of parent of any object, so that orderings by depth know when to redo.
  static unsigned long hierarchyVersion() { return hierarchyVersion_; }
  SceneObject* FindChild(const std::string& name) const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destroys this object and its children at the end of the frame.
  void Destroy();
  bool destroyPending() const { return destroyPending_; }
  // Keeps this object (moved to the root) when the scene is reloaded.
  void SurviveSceneLoads();
  bool survivesSceneLoads() const { return surviveLoads_; }

 private:
  friend class World;
  void Attach(std::unique_ptr<Component> component);
  void PropagateActivation(bool wasActive, bool nowActive);
  void PropagateOutsideWindow(bool outside);
  // Marks this object's and its descendants' world pose stale; after a move that changed no
  // rotation or scale, only their positions.
  void Touch(bool positionOnly = false);
  void UpdateWorldPose() const;
  Quat parentRotation() const;
  Vec3 parentScale() const;

  static inline unsigned long hierarchyVersion_ = 0;

  World* world_;
  unsigned long serial_ = 0;  // creation order, which the world's tag index keeps
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool destroyPending_ = false;
  bool surviveLoads_ = false;
  bool keptToWindow_ = false;  // a root filed in the world's window index
  bool outsideWindow_ = false;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  // The world pose is read far more often than it changes (every collider checks it every step),
  // so it is cached and recomputed only after this object or an ancestor moved.
  mutable Vec3 worldPosition_;
  mutable Quat worldRotation_;
  mutable Vec3 worldScale_{1, 1, 1};
  mutable Vec3 worldEuler_;
  mutable bool worldPoseStale_ = true;
  mutable bool worldPositionStale_ = true;
  mutable bool worldEulerStale_ = true;
  unsigned long version_ = 0;  // changes with every change of the world pose
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Scene references may name nothing (unassigned, or freed): these two do nothing then.
// The component T of the object `object` names, or null.
template <class T>
T* ComponentOf(const Ref<SceneObject>& object) {
  SceneObject* o = object.get();
  return o ? o->GetComponent<T>() : nullptr;
}
// Sets the own active flag of the object `object` names.
inline void SetActive(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->SetActive(active);
}

}  // namespace bv
