#pragma once

#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/math/Vec.h"

#include <exception>
#include <functional>
#include <memory>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace bv {

class Behaviour;
class PhysicsWorld;
class SceneObject;
class WorldObserver;
class World;

// Something drawn at the drawing step of each frame (a desktop renderer; nothing when headless).
class FrameDrawer {
 public:
  virtual ~FrameDrawer() = default;
  virtual void Draw(World& world) = 0;
};

// The engine: the active scene's objects, the clocks, physics, input and the frame loop.
//
// One frame (World::Frame), in this order:
//  1. pending first-frame steps (ascending execution order; repeated for objects they place);
//  2. as many fixed physics steps as scaled time allows, each: physics-step calls, the physics
//     step, trigger-entered calls;
//  3. outside work: the platform services' pumps (FramePump: HTTP transfers are polled and SDK
//     notifications delivered here);
//  4. per-frame calls;
//  5. due delayed calls;
//  6. timed routines;
//  7. after-frame calls;
//  8. drawing;
//  9. end-of-frame destroys, then a requested scene load.
class World {
 public:
  using SceneRecipe = std::function<void(World&)>;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Scene ---
  // The recipe that builds the scene; LoadScene rebuilds from it.
  void SetSceneRecipe(SceneRecipe recipe) { recipe_ = std::move(recipe); }
  // Builds the scene now (the first load, before the first frame).
  void LoadSceneNow();
  // Rebuilds the scene at the end of the current frame. Objects that survive loads stay.
  void LoadScene() { sceneLoadPending_ = true; }

  // Creates an empty active root object. Inside a recipe or template build, creation steps wait
  // for the build to finish; otherwise components added later are created as they are added.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  // Places a copy of `tmpl` at `position`, unrotated, and runs its creation steps.
  SceneObject& Place(const Template& tmpl, Vec3 position);

  // Lookups among live objects of the scene; inactive objects only where asked.
  SceneObject* FindWithTag(const std::string& tag) const;
  std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
  SceneObject* FindByName(const std::string& name, bool includeInactive = false) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

  // --- The stepped window ---
  // A long course costs a frame only what lies near the view. A root kept to the window is filed
  // under its height when kept (course pieces stay near where they were placed); while that
  // height lies outside [bottom, top], the pieces' bodies and colliders leave the physics world
  // and their behaviours see `object().outsideWindow()` and do only what keeps their clocks
  // (see PlatformMoveEngine, MoveUpDownScript). Entering the window puts everything back where
  // the object now stands. Creation and first-frame steps run for every object as usual.
  // The window is everything until set, and again after each scene load; until it is first set
  // after a load, bodies and colliders wait to be made (PhysicsWorld::HoldUntilWindow), so that
  // what it leaves out never enters Box2D. Behaviours marked kRestsOutsideWindow are left out of
  // the frame's calls meanwhile, and come back in their place.
  void KeepToWindow(SceneObject& root);
  void SetWindow(float bottom, float top);
  // Scaled seconds of the frames whose per-frame calls have run: what a behaviour resting outside
  // the window would have counted by adding each frame's delta in its per-frame call.
  double frameClock() const { return frameClock_; }
  // Into `out`: the roots in creation order, less those kept to the window while outside it:
  // everything that can be seen or touched, found without a walk over the course.
  void RootsInWindow(std::vector<SceneObject*>& out) const;

  // --- Frame ---
  // Runs one frame of `realSeconds`. The pointer state is this frame's.
  void Frame(float realSeconds);
  Pointer& pointer() { return pointer_; }
  const Pointer& pointer() const { return pointer_; }
  // This frame's keyboard requests; whoever sets them clears them after the frame.
  UiKeys& keys() { return keys_; }
  const UiKeys& keys() const { return keys_; }
  Screen& screen() { return screen_; }
  void SetFocus(bool focused);

  // --- Time ---
  const Time& time() const { return time_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale);
  void SetTargetFrameRate(int fps) { time_.targetFrameRate = fps; }

  // --- Services ---
  PhysicsWorld& physics() { return *physics_; }
  void AddObserver(WorldObserver* observer);
  void RemoveObserver(WorldObserver* observer);
  void SetDrawer(FrameDrawer* drawer) { drawer_ = drawer; }
  // Components report what observers want to see (sounds played, label texts).
  void ReportSoundPlayed(const SceneObject& object, bool muted);
  void ReportLabelText(const SceneObject& object, const std::string& text);

 private:
  friend class SceneObject;
  friend class Behaviour;

  struct DelayedCall {
    Ref<Behaviour> target;
    std::string operation;
    double due;
    long order;
  };
  // Behaviours to call at one step of the frame, in creation order. `cursor` is the entry being
  // called while the list runs, so that a behaviour leaving or coming back meanwhile keeps the
  // others' turns as they were. A behaviour that rests outside the window keeps its entry, skipped,
  // until the list next runs (`parked` says some are left): a window that leaves the whole course
  // out at once then costs one pass over the list, not one per piece.
  struct CallList {
    std::vector<Behaviour*> items;
    long cursor = -1;
    bool parked = false;
  };
  struct Routine {
    Ref<Behaviour> owner;
    std::function<bool()> step;
    long startedFrame;
  };

  // Build scopes: creation steps are queued until the outermost scope ends.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  void RequestCreate(Behaviour& b);
  void RunCreate(Behaviour& b);
  void NotifyEnabled(Behaviour& b, bool enabled);
  void NotifyActiveChanged(const SceneObject& o, bool active);
  // Takes a resting behaviour out of its call lists (its object left the window) or puts it back.
  void Park(Behaviour& b, bool parked);
  template <class Fn>
  void Call(CallList& list, const char* hook, Fn&& fn);
  void QueueDestroy(SceneObject& o);

  // Puts the roots kept since the index was last used into their places.
  void FileWindowed() const;
  void ForgetWindowed(const std::unordered_set<const SceneObject*>& doomed);
  // Keeps `loose_` up to date as `o` stops or starts being a root.
  void NoteRootChange(SceneObject& o, bool isRoot);
  void RunFirstFrameSteps();
  void RunPhysicsSteps();
  void RunDelayedCalls();
  void RunRoutines();
  void FinishFrame();
  void FreePending();
  void Compact();
  // Runs one hook of a behaviour; an exception is logged and goes no further.
  template <class Fn>
  void Guard(Behaviour& b, const char* hook, Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportHookError(b, hook, e.what());
    } catch (...) {
      ReportHookError(b, hook, "unknown exception");
    }
  }
  void ReportHookError(Behaviour& b, const char* hook, const char* what);
  // Files `o` under its new tag (before SceneObject::SetTag stores it).
  void Retag(SceneObject& o, const std::string& tag);
  // The index's list for `tag`, or null when every object must be looked at.
  const std::vector<SceneObject*>* Tagged(const std::string& tag) const;

  SceneRecipe recipe_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  // Objects by tag, each list in creation order, so that tag lookups (the autopilot's, a revive's)
  // cost what carries the tag, not the whole course. Untagged objects are not filed.
  std::unordered_map<std::string, std::vector<SceneObject*>> tagged_;
  unsigned long nextSerial_ = 0;
  CallList frameList_, afterFrameList_, physicsList_;
  std::vector<Behaviour*> startQueue_, createQueue_;
  unsigned long nextCallOrder_ = 0;
  std::vector<DelayedCall> delayed_;
  std::vector<Routine> routines_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  std::vector<WorldObserver*> observers_;
  // Roots not kept to the window, in creation order.
  std::vector<SceneObject*> loose_;
  // Roots kept to the window, by the height they were kept at (those kept later at equal heights
  // after). The first `windowedFiled_` are in order; newer ones wait at the end until the index
  // is next used, so that filing a course's cheese among its decks costs no move of the decks
  // per cheese.
  mutable std::vector<std::pair<float, SceneObject*>> windowed_;
  mutable size_t windowedFiled_ = 0;
  float windowBottom_ = -std::numeric_limits<float>::infinity();
  float windowTop_ = std::numeric_limits<float>::infinity();
  std::unique_ptr<PhysicsWorld> physics_;
  FrameDrawer* drawer_ = nullptr;
  Pointer pointer_;
  UiKeys keys_;
  Screen screen_;
  Time time_;
  float timeScale_ = 1;
  double physicsAccumulator_ = 0;
  double frameClock_ = 0;
  int buildDepth_ = 0;
  long delayedOrder_ = 0;
  bool sceneLoadPending_ = false;
  bool needsCompact_ = false;
};

}  // namespace bv

#include "platform/engine/SceneObject.h"

namespace bv {
template <class T>
T* World::FindComponent(bool includeInactive) const {
  for (auto& o : objects_) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (auto* c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}
}  // namespace bv
