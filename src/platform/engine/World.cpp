/*
 * Owns the scene's objects and drives them through each frame. Frame advances the clocks, then
 * runs first-frame hooks, physics steps, frame pumps, per-frame hooks, delayed calls, routines,
 * after-frame hooks and drawing, and last frees queued objects and loads a pending scene. Objects
 * stay in creation order by serial, and the tag and root lists rely on that same order. Those
 * lists and the hook lists hold raw pointers, so FreePending takes doomed entries out of them
 * before the objects go. Game code runs through Guard and may create, park or destroy things
 * meanwhile, which shapes most loops here.
 */
#include "platform/engine/World.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/FramePump.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/WorldObserver.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace bv {
namespace {

// A frame longer than this (a stall, a debugger stop) is not caught up in physics steps.
constexpr double kMaxPhysicsCatchUp = 1.0 / 3.0;
// Tolerance for float drift when comparing accumulated time against the fixed step.
constexpr double kStepEpsilon = 1e-7;

}  // namespace

World::World() : physics_(std::make_unique<PhysicsWorld>()) {}

World::~World() {
  // Free every object through the normal path so components release physics bodies first.
  std::vector<SceneObject*> all;
  for (auto& o : objects_) all.push_back(o.get());
  for (auto* o : all)
    for (auto& c : o->components_) c->OnFreed();
  objects_.clear();
  tagged_.clear();
  loose_.clear();
}

// ---------------------------------------------------------------- scene

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  // Serials rise with each creation, so appending keeps objects_ sorted by serial, which
  // FreePending's search needs. For the same reason a new root can go straight to the end of
  // loose_.
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  o.serial_ = nextSerial_++;
  if (parent)
    o.SetParent(parent);
  else
    loose_.push_back(&o);
  return o;
}

// The build bracket holds back OnCreate until the copy is complete and stands at its final
// position. Inside an outer build, such as a scene recipe, the hooks wait for that outer build to
// end, so OnPlaced then comes before OnCreate.
SceneObject& World::Place(const Template& tmpl, Vec3 position) {
  BeginBuild();
  SceneObject& root = CreateObject(tmpl->name);
  tmpl->build(root);
  // Set after the recipe, so this pose replaces whatever the recipe gave the root; children keep
  // their local offsets from it.
  root.SetRotation(Quat{});
  root.SetPosition(position);
  EndBuild();
  for (auto* obs : observers_) obs->OnPlaced(root);
  return root;
}

void World::LoadSceneNow() {
  // Unload everything that does not survive scene loads (survivors are roots, with their children).
  for (auto& o : objects_) {
    const SceneObject* root = o.get();
    while (root->parent_) root = root->parent_;
    // The root's flag decides for its whole tree. Objects already pending are in the queue from
    // their own Destroy call and are not added twice.
    if (!root->surviveLoads_ && !o->destroyPending_) {
      o->destroyPending_ = true;
      destroyQueue_.emplace_back(o.get());
    }
  }
  // The old scene's OnFreed hooks finish before the recipe builds the first new object.
  FreePending();
  // With infinite bounds no root counts as outside while the scene is built. They also make the
  // next SetWindow visit every entry, so survivors still marked outside are judged again.
  windowBottom_ = -std::numeric_limits<float>::infinity();
  windowTop_ = std::numeric_limits<float>::infinity();
  // Bodies wait for the first window, so that the pieces it leaves out never enter Box2D.
  physics_->HoldUntilWindow();

  if (recipe_) {
    BeginBuild();
    recipe_(*this);
    EndBuild();
  }
  for (auto* obs : observers_) obs->OnSceneLoaded();
}

// Moves a root from loose_ to the window index, filed under its height at this moment. Moving the
// root later does not refile it. Children, and roots already kept, are left as they are.
void World::KeepToWindow(SceneObject& root) {
  if (root.keptToWindow_ || root.parent_) return;
  const float y = root.position().y;
  root.keptToWindow_ = true;
  NoteRootChange(root, false);
  // Appended unsorted; FileWindowed puts it in order before the next search.
  windowed_.emplace_back(y, &root);
  const bool outside = y < windowBottom_ || y > windowTop_;
  if (outside) {
    root.outsideWindow_ = true;
    root.PropagateOutsideWindow(true);
  }
}

// Sorts lazily: the first windowedFiled_ entries are in height order, and anything after them was
// appended since. With 1000 filed and 5 new, it sorts the 5 and merges them in. Every search of
// windowed_ must call this first.
void World::FileWindowed() const {
  if (windowedFiled_ == windowed_.size()) return;
  auto byHeight = [](const std::pair<float, SceneObject*>& a, const std::pair<float, SceneObject*>& b) {
    return a.first < b.first;
  };
  // Both steps are stable, so roots at equal heights keep the order they were kept in.
  const auto newer = windowed_.begin() + static_cast<long>(windowedFiled_);
  std::stable_sort(newer, windowed_.end(), byHeight);
  std::inplace_merge(windowed_.begin(), newer, windowed_.end(), byHeight);
  windowedFiled_ = windowed_.size();
}

void World::SetWindow(float bottom, float top) {
  FileWindowed();
  // Only roots inside the old or the new window can change: visit the span that covers both.
  auto lower = [&](float y) {
    return std::lower_bound(windowed_.begin(), windowed_.end(), y,
                            [](const std::pair<float, SceneObject*>& e, float v) { return e.first < v; });
  };
  auto upper = [&](float y) {
    return std::upper_bound(windowed_.begin(), windowed_.end(), y,
                            [](float v, const std::pair<float, SceneObject*>& e) { return v < e.first; });
  };
  // Going from a window of 0 to 20 to one of 10 to 30 visits heights 0 to 30: a root at 5 goes
  // outside, one at 25 comes in, and one at 15 is visited but unchanged.
  auto first = lower(std::min(bottom, windowBottom_));
  auto last = upper(std::max(top, windowTop_));
  windowBottom_ = bottom;
  windowTop_ = top;
  for (auto it = first; it != last; ++it) {
    SceneObject& root = *it->second;
    const bool outside = it->first < bottom || it->first > top;
    // An entry that has become a child follows its new root's state, so its own flag is not
    // consulted.
    if (outside == root.outsideWindow_ || root.parent_) continue;
    root.outsideWindow_ = outside;
    root.PropagateOutsideWindow(outside);
  }
  // Comes after the loop so that every root has its new outside state before the held bodies are
  // let go.
  physics_->ReleaseHold();
}

// Replaces the contents of `out` with the loose roots plus the kept roots inside the window, in
// creation order. Both bounds count as inside, matching the test in SetWindow.
void World::RootsInWindow(std::vector<SceneObject*>& out) const {
  FileWindowed();
  out.assign(loose_.begin(), loose_.end());
  const size_t loose = out.size();
  auto first = std::lower_bound(windowed_.begin(), windowed_.end(), windowBottom_,
                                [](const std::pair<float, SceneObject*>& e, float v) { return e.first < v; });
  for (auto it = first; it != windowed_.end() && it->first <= windowTop_; ++it)
    if (!it->second->parent_) out.push_back(it->second);
  auto bySerial = [](const SceneObject* a, const SceneObject* b) { return a->serial_ < b->serial_; };
  // The window's roots arrive by height, while loose_ is already by serial. With loose serials 1,
  // 4, 9 and window hits 7, 3, the hits are sorted to 3, 7 and merged to 1, 3, 4, 7, 9.
  std::sort(out.begin() + static_cast<long>(loose), out.end(), bySerial);
  std::inplace_merge(out.begin(), out.begin() + static_cast<long>(loose), out.end(), bySerial);
}

void World::NoteRootChange(SceneObject& o, bool isRoot) {
  // A kept root is found through the window index, even when it was a child for a while.
  if (isRoot && !o.keptToWindow_) {
    // Inserted by serial, not appended: a former child may be older than roots already listed, and
    // RootsInWindow merges on the assumption that loose_ is sorted.
    loose_.insert(std::upper_bound(loose_.begin(), loose_.end(), o.serial_,
                                   [](unsigned long serial, const SceneObject* e) { return serial < e->serial_; }),
                  &o);
  } else if (!isRoot) {
    // Usually the newest: look from the back.
    auto it = std::find(loose_.rbegin(), loose_.rend(), &o);
    // A reverse iterator's base() lies one past the element it refers to, so it is advanced once
    // to erase the right one. Finding nothing is normal, for example for an object created
    // directly under a parent.
    if (it != loose_.rend()) loose_.erase(std::next(it).base());
  }
}

void World::ForgetWindowed(const std::unordered_set<const SceneObject*>& doomed) {
  // Filing first leaves the whole index sorted, and remove_if keeps that order, so afterwards
  // every remaining entry can be counted as filed.
  FileWindowed();
  windowed_.erase(std::remove_if(windowed_.begin(), windowed_.end(),
                                 [&](const std::pair<float, SceneObject*>& e) { return doomed.count(e.second) > 0; }),
                  windowed_.end());
  windowedFiled_ = windowed_.size();
}

namespace {
// Must equal the initial value of SceneObject::tag_. Otherwise the first Retag of an object would
// try to erase it from a list it never joined.
const std::string kUntagged = "Untagged";
// Lets Tagged tell a tag nobody carries (an empty list) from one that is not indexed (null).
const std::vector<SceneObject*> kNoneTagged;
}  // namespace

// Called while o.tag_ still holds the old tag. Untagged objects are in no list, so going to or
// from that tag does only half the work.
void World::Retag(SceneObject& o, const std::string& tag) {
  if (o.tag_ != kUntagged) {
    auto& list = tagged_[o.tag_];
    list.erase(std::find(list.begin(), list.end(), &o));
  }
  if (tag == kUntagged) return;
  auto& list = tagged_[tag];
  // Kept by serial, so FindWithTag returns the oldest active object, just as the scan over
  // objects_ does.
  list.insert(std::upper_bound(list.begin(), list.end(), o.serial_,
                               [](unsigned long serial, const SceneObject* e) { return serial < e->serial_; }),
              &o);
}

// Null means the tag has no index and the caller must scan objects_; this happens only for the
// untagged value.
const std::vector<SceneObject*>* World::Tagged(const std::string& tag) const {
  if (tag == kUntagged) return nullptr;
  auto it = tagged_.find(tag);
  return it == tagged_.end() ? &kNoneTagged : &it->second;
}

SceneObject* World::FindWithTag(const std::string& tag) const {
  if (const auto* list = Tagged(tag)) {
    for (SceneObject* o : *list)
      if (o->activeInHierarchy()) return o;
    return nullptr;
  }
  for (auto& o : objects_)
    if (o->tag_ == tag && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  if (const auto* list = Tagged(tag)) {
    for (SceneObject* o : *list)
      if (o->activeInHierarchy()) out.push_back(o);
    return out;
  }
  for (auto& o : objects_)
    if (o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

SceneObject* World::FindByName(const std::string& name, bool includeInactive) const {
  for (auto& o : objects_)
    if (o->name_ == name && (includeInactive || o->activeInHierarchy())) return o.get();
  return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void World::EndBuild() {
  // Only the end of the outermost build runs the queue.
  if (--buildDepth_ > 0) return;
  while (!createQueue_.empty()) {
    // Taken out first because an OnCreate may place a template, whose own EndBuild drains
    // createQueue_ while this batch is still being walked.
    auto batch = std::move(createQueue_);
    createQueue_.clear();
    for (Behaviour* b : batch)
      if (!b->created_ && b->object().activeInHierarchy()) RunCreate(*b);
  }
}

// During a build the hook waits, so that OnCreate can find components and children added after
// this one. Outside a build it runs before this call returns.
void World::RequestCreate(Behaviour& b) {
  if (buildDepth_ > 0)
    createQueue_.push_back(&b);
  else
    RunCreate(b);
}

void World::RunCreate(Behaviour& b) {
  b.created_ = true;
  // Rising numbers mean push_back keeps each call list sorted by callOrder_. Park's binary search
  // and the early stop in Call both depend on that.
  b.callOrder_ = nextCallOrder_++;
  // A resting behaviour that starts outside the window joins no call list; Park inserts it when it
  // comes into the window. Its OnCreate still runs now.
  b.parked_ = (b.hooks_ & Behaviour::kRestsOutsideWindow) && b.object().outsideWindow();
  if (!b.parked_) {
    if (b.hooks_ & Behaviour::kFrame) frameList_.items.push_back(&b);
    if (b.hooks_ & Behaviour::kAfterFrame) afterFrameList_.items.push_back(&b);
    if (b.hooks_ & Behaviour::kPhysicsStep) physicsList_.items.push_back(&b);
  }
  Guard(b, "creation", [&] { b.OnCreate(); });
  // Checked after OnCreate, which may have disabled the behaviour, deactivated its object or
  // destroyed it.
  if (b.enabled_ && b.object().activeInHierarchy() && !b.object().destroyPending_) NotifyEnabled(b, true);
}

void World::NotifyEnabled(Behaviour& b, bool enabled) {
  // enableCalled_ keeps OnEnable and OnDisable strictly alternating. It is set before the hook, so
  // a behaviour that disables itself inside OnEnable still gets its OnDisable.
  if (enabled && !b.enableCalled_) {
    b.enableCalled_ = true;
    Guard(b, "enable", [&] { b.OnEnable(); });
    // The first-frame hook is queued once however often the behaviour is toggled before it runs.
    if (!b.started_ && !b.startQueued_) {
      b.startQueued_ = true;
      startQueue_.push_back(&b);
    }
  } else if (!enabled && b.enableCalled_) {
    b.enableCalled_ = false;
    Guard(b, "disable", [&] { b.OnDisable(); });
  }
}

// Parking leaves the entry in place and only flags the list, so a list can be parked from while it
// is being walked. Unparking puts the behaviour back at its place by callOrder_, unless the old
// entry is still there.
void World::Park(Behaviour& b, bool parked) {
  if (!(b.hooks_ & Behaviour::kRestsOutsideWindow) || !b.created_ || b.parked_ == parked) return;
  b.parked_ = parked;
  auto update = [&](CallList& list) {
    if (parked) {
      list.parked = true;  // skipped from now on, and dropped when the list next runs
      return;
    }
    auto& items = list.items;
    auto at = std::lower_bound(items.begin(), items.end(), b.callOrder_,
                               [](const Behaviour* e, unsigned long order) { return e->callOrder_ < order; });
    if (at != items.end() && *at == &b) return;  // back before its entry was dropped
    const long index = at - items.begin();
    items.insert(at, &b);
    // An insertion at or before the cursor pushes the running behaviour one place on. With the
    // cursor at 4 and an insertion at 2, that behaviour is now at 5; without the shift the loop
    // would run it again. A negative cursor means the list is not being walked.
    if (list.cursor >= 0 && index <= list.cursor) ++list.cursor;
  };
  if (b.hooks_ & Behaviour::kFrame) update(frameList_);
  if (b.hooks_ & Behaviour::kAfterFrame) update(afterFrameList_);
  if (b.hooks_ & Behaviour::kPhysicsStep) update(physicsList_);
}

template <class Fn>
void World::Call(CallList& list, const char* hook, Fn&& fn) {
  if (list.parked) {
    std::erase_if(list.items, [](const Behaviour* b) { return b->parked_; });
    list.parked = false;
  }
  // Behaviours created during the calls wait for the next round.
  const unsigned long end = nextCallOrder_;
  // Walks by index and rereads the size each time, as a hook may insert into this list and
  // reallocate it.
  for (list.cursor = 0; list.cursor < static_cast<long>(list.items.size()); ++list.cursor) {
    Behaviour* b = list.items[static_cast<size_t>(list.cursor)];
    // The list is sorted by callOrder_, so the first newcomer ends the round. If nextCallOrder_
    // was 40 at the start, a behaviour created by a hook gets 40 or more and is not called.
    if (b->callOrder_ >= end) break;
    // parked_ is checked here too, for behaviours parked during this round. Requiring started_
    // keeps these hooks from running before OnFirstFrame.
    if (!b->parked_ && b->started_ && b->IsActiveAndEnabled()) Guard(*b, hook, [&] { fn(*b); });
  }
  list.cursor = -1;
}

void World::NotifyActiveChanged(const SceneObject& o, bool active) {
  for (auto* obs : observers_) obs->OnActiveChanged(o, active);
}

void World::QueueDestroy(SceneObject& o) { destroyQueue_.emplace_back(&o); }

void World::ReportHookError(Behaviour& b, const char* hook, const char* what) {
  log::Error(std::string("error in the ") + hook + " step of a behaviour on \"" + b.object().name() + "\": " + what);
}

// ---------------------------------------------------------------- frame

void World::Frame(float realSeconds) {
  if (realSeconds < 0) realSeconds = 0;
  time_.frameCount++;
  time_.unscaledDeltaTime = realSeconds;
  time_.unscaledTime += realSeconds;
  time_.deltaTime = realSeconds * timeScale_;
  time_.time += time_.deltaTime;
  for (auto* obs : observers_) obs->OnFrameBegin();

  // Runs before physics so that behaviours enabled since the last frame can take part in this
  // frame's steps.
  RunFirstFrameSteps();
  RunPhysicsSteps();
  FramePump::RunAll(realSeconds);

  Call(frameList_, "per-frame", [](Behaviour& b) { b.OnFrame(); });
  frameClock_ = time_.time;
  RunDelayedCalls();
  RunRoutines();
  Call(afterFrameList_, "after-frame", [](Behaviour& b) { b.OnAfterFrame(); });
  if (drawer_) drawer_->Draw(*this);
  FinishFrame();
}

void World::RunFirstFrameSteps() {
  // Repeats until the queue stays empty, so a behaviour enabled by another's first-frame hook
  // starts in the same frame.
  while (!startQueue_.empty()) {
    auto batch = std::move(startQueue_);
    startQueue_.clear();
    // Ordering holds within one batch only; equal orders keep the sequence in which the behaviours
    // were enabled.
    std::stable_sort(batch.begin(), batch.end(),
                     [](const Behaviour* a, const Behaviour* b) { return a->executionOrder_ < b->executionOrder_; });
    for (Behaviour* b : batch) {
      b->startQueued_ = false;
      // A behaviour disabled since it was queued is queued again when it is next enabled.
      if (b->started_ || !b->IsActiveAndEnabled()) continue;
      b->started_ = true;
      Guard(*b, "first-frame", [&] { b->OnFirstFrame(); });
    }
  }
}

void World::RunPhysicsSteps() {
  // Unused time carries over: with a 0.02 step, a frame of 0.05 runs two steps and leaves 0.01. A
  // one-second frame adds only a third of a second, which from an empty accumulator is sixteen
  // steps.
  physicsAccumulator_ += std::min<double>(time_.deltaTime, kMaxPhysicsCatchUp);
  const float fixed = time_.fixedDeltaTime;
  // The time scale is read before every step, so a hook that pauses the game stops the remaining
  // catch-up steps.
  while (timeScale_ > 0 && physicsAccumulator_ + kStepEpsilon >= fixed) {
    physicsAccumulator_ -= fixed;
    const float frameDelta = time_.deltaTime;
    // Hooks called within the step read the fixed step as deltaTime; the frame's own value is put
    // back after the contacts are delivered.
    time_.deltaTime = fixed;
    time_.inPhysicsStep = true;
    Call(physicsList_, "physics-step", [](Behaviour& b) { b.OnPhysicsStep(); });
    physics_->Step(fixed);
    for (const TriggerContact& contact : physics_->TakeTriggerBegins()) {
      SceneObject* a = contact.a.get();
      SceneObject* b = contact.b.get();
      if (!a || !b) continue;
      auto deliver = [this](SceneObject& self, SceneObject& other) {
        // By index, because a trigger hook may add components to this object and reallocate the
        // vector.
        for (size_t i = 0; i < self.components_.size(); ++i) {
          auto* beh = dynamic_cast<Behaviour*>(self.components_[i].get());
          if (beh && beh->IsActiveAndEnabled()) Guard(*beh, "trigger-entered", [&] { beh->OnTriggerEntered(other); });
        }
      };
      deliver(*a, *b);
      // Asked again because the first delivery ran game code, after which either reference may
      // read as empty.
      if (contact.b.get() && contact.a.get()) deliver(*b, *a);
    }
    time_.inPhysicsStep = false;
    time_.deltaTime = frameDelta;
  }
  // A pause drops the fraction of a step that was pending, so resuming starts cleanly.
  if (timeScale_ == 0) physicsAccumulator_ = 0;
}

void World::RunDelayedCalls() {
  if (delayed_.empty()) return;
  std::vector<DelayedCall> due;
  std::vector<DelayedCall> later;
  for (auto& call : delayed_) {
    if (!call.target) continue;
    (call.due <= time_.time + kStepEpsilon ? due : later).push_back(std::move(call));
  }
  // Put back before any call runs, so whatever an operation schedules lands in the new list and
  // waits for a later frame, even with no delay.
  delayed_ = std::move(later);
  std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // Unlike routines, due calls also run on disabled or inactive behaviours; only a target that is
  // gone stops them.
  for (auto& call : due) {
    Behaviour* b = call.target.get();
    if (!b) continue;  // freed, or cancelled by an earlier call of this batch
    const auto* fn = b->FindOperation(call.operation);
    if (!fn) {
      log::Error("delayed call to unknown operation \"" + call.operation + "\" on \"" + b->object().name() + "\"");
      continue;
    }
    auto op = *fn;  // the operation may replace the behaviour's operation table
    Guard(*b, call.operation.c_str(), op);
  }
}

void World::RunRoutines() {
  // The count is fixed up front, so routines started by a step wait for the next frame.
  for (size_t i = 0, n = routines_.size(); i < n; ++i) {
    Behaviour* owner = routines_[i].owner.get();
    if (!owner || !routines_[i].step) continue;
    // A routine started earlier in this frame takes its first step in the next one. While its
    // owner is inactive or disabled, the routine is paused, not dropped.
    if (routines_[i].startedFrame == time_.frameCount || !owner->IsActiveAndEnabled()) continue;
    // Taken out while it runs: the step may start routines, which grows the list. Emptied by
    // hand, as a moved-from std::function need not be empty (libc++ keeps a small one).
    auto step = std::exchange(routines_[i].step, nullptr);
    // Stays false if the step fails before returning, which ends the routine.
    bool more = false;
    Guard(*owner, "routine", [&] { more = step(); });
    if (more) routines_[i].step = std::move(step);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const Routine& r) { return !r.step || !r.owner; }),
                  routines_.end());
}

void World::FinishFrame() {
  FreePending();
  if (sceneLoadPending_) {
    // Cleared before loading, so a load requested while the new scene is being built is kept for
    // the next frame's end.
    sceneLoadPending_ = false;
    LoadSceneNow();
  }
}

// Works in three stages: run OnFreed on everything queued while all the objects still exist,
// remove them from parents and indexes, then release their memory. Index entries must go first, as
// the lists below read the objects they point to.
void World::FreePending() {
  if (destroyQueue_.empty()) return;
  std::unordered_set<const SceneObject*> doomed;
  std::vector<SceneObject*> order;
  // Destroy hooks may destroy more; keep draining until the queue stays empty.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      SceneObject* o = ref.get();
      // An object may be queued more than once; the set makes sure its hooks run once and it is
      // freed once.
      if (!o || !doomed.insert(o).second) continue;
      order.push_back(o);
      for (auto& c : o->components_) c->OnFreed();
    }
  }
  std::unordered_set<const Behaviour*> freed;
  bool windowedDoomed = false;
  for (SceneObject* o : order) {
    windowedDoomed |= o->keptToWindow_;
    for (auto& c : o->components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) freed.insert(b);
    // Only a parent that lives on needs its child list repaired; a doomed parent takes its list
    // with it.
    if (o->parent_ && !doomed.count(o->parent_)) {
      auto& siblings = o->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
    }
  }
  // Only what is pending destruction can be doomed: the flag spares a lookup per live object.
  auto drop = [&](std::vector<Behaviour*>& list) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](Behaviour* b) { return b->object().destroyPending_ && freed.count(b) > 0; }),
               list.end());
  };
  drop(frameList_.items), drop(afterFrameList_.items), drop(physicsList_.items), drop(startQueue_), drop(createQueue_);
  // Skipped when no kept root is doomed, which saves a pass over the whole window index.
  if (windowedDoomed) ForgetWindowed(doomed);
  loose_.erase(std::remove_if(loose_.begin(), loose_.end(),
                              [&](const SceneObject* o) { return o->destroyPending_ && doomed.count(o) > 0; }),
               loose_.end());
  for (SceneObject* o : order)
    if (o->tag_ != kUntagged) {
      auto& list = tagged_[o->tag_];
      list.erase(std::find(list.begin(), list.end(), o));
    }
  // The objects stay in creation order, that is by serial: each doomed one is found by a search,
  // and only what follows the first of them moves up, so freeing a few costs no walk over a long
  // course's objects.
  std::vector<size_t> at;
  at.reserve(order.size());
  for (SceneObject* o : order) {
    auto it = std::lower_bound(objects_.begin(), objects_.end(), o->serial_,
                               [](const std::unique_ptr<SceneObject>& e, unsigned long serial) { return e->serial_ < serial; });
    if (it != objects_.end() && it->get() == o) at.push_back(static_cast<size_t>(it - objects_.begin()));
  }
  if (!at.empty()) {
    // The positions were gathered in queue order, while the loop below expects them ascending.
    std::sort(at.begin(), at.end());
    // Closes the gaps in one pass. With six objects and positions 2 and 4 doomed, object 3 moves
    // to slot 2 and object 5 to slot 3, then the list is cut to four. A doomed object dies when
    // its slot is overwritten or cut off.
    size_t kept = at.front(), next = 0;
    for (size_t i = at.front(); i < objects_.size(); ++i) {
      if (next < at.size() && at[next] == i) {
        ++next;
        continue;
      }
      objects_[kept++] = std::move(objects_[i]);
    }
    objects_.resize(kept);
  }
  // Must follow the release above, since a target reads as empty only once it has been freed.
  Compact();
}

void World::Compact() {
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& c) { return !c.target; }),
                 delayed_.end());
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const Routine& r) { return !r.owner; }),
                  routines_.end());
}

void World::SetFocus(bool focused) {
  for (auto* obs : observers_) obs->OnFocusChanged(focused);
  // Indexes are used at both levels because a focus hook may create objects or add components.
  for (size_t i = 0; i < objects_.size(); ++i)
    for (size_t j = 0; j < objects_[i]->components_.size(); ++j)
      if (auto* b = dynamic_cast<Behaviour*>(objects_[i]->components_[j].get()); b && b->IsActiveAndEnabled())
        Guard(*b, "focus", [&] { b->OnFocus(focused); });
}

// ---------------------------------------------------------------- time and observers

void World::SetTimeScale(float scale) {
  // A negative scale counts as a pause. A change made during a frame leaves that frame's deltaTime
  // alone, as Frame has already computed it.
  if (scale < 0) scale = 0;
  if (scale == timeScale_) return;
  timeScale_ = scale;
  for (auto* obs : observers_) obs->OnTimeScaleChanged(scale);
}

void World::ReportSoundPlayed(const SceneObject& object, bool muted) {
  for (auto* obs : observers_) obs->OnSoundPlayed(object, muted);
}

void World::ReportLabelText(const SceneObject& object, const std::string& text) {
  for (auto* obs : observers_) obs->OnLabelText(object, text);
}

// Observers are held by raw pointer and not owned, so each must be removed before it is freed.
// They are called in the order they were added.
void World::AddObserver(WorldObserver* observer) { observers_.push_back(observer); }

void World::RemoveObserver(WorldObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace bv
