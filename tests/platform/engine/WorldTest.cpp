/*
 * Checks the order in which a world calls its behaviours and when its deferred work takes effect.
 * Recorders write each hook they receive into one shared journal, and a test runs frames and
 * compares what was written since it last looked. Loading a scene creates and enables objects,
 * while first-frame steps, physics, frame and after-frame hooks wait for Frame. Further tests
 * cover delayed calls, routines, destruction, tag lookups, the window, scene reloads, templates
 * and observers.
 */
#include "platform/engine/Behaviour.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bv {
namespace {

// One journal for all recorders, so the order between different objects shows as well as the order
// within one.
std::vector<std::string> journal;

// Writes every hook it receives into the journal as "<name>.<hook>".
class Recorder : public Behaviour {
 public:
  explicit Recorder(std::string tag, int order = 0)
      : Behaviour(kFrame | kAfterFrame | kPhysicsStep, order), tag_(std::move(tag)) {
    // Registers the call under a name, which is how Invoke finds it later.
    Operation("Ping", [this] { Note("ping"); });
  }
  void Note(const std::string& what) { journal.push_back(tag_ + "." + what); }

 protected:
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnDisable() override { Note("disable"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override { Note("frame"); }
  void OnAfterFrame() override { Note("after"); }
  void OnPhysicsStep() override { Note("physics"); }
  void OnTriggerEntered(SceneObject& other) override { Note("trigger:" + other.name()); }
  void OnDestroyed() override { Note("destroyed"); }

 private:
  std::string tag_;
};

// Each test gets a new fixture and with it a new world, but the journal and the statics outlive
// both and have to be reset here.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal.clear();
    StaticReset::RunAll();
  }
  // Empties the journal as it reads it, so each expectation covers only what happened since the
  // last Take.
  std::vector<std::string> Take() {
    auto out = journal;
    journal.clear();
    return out;
  }
  World world;
};

TEST_F(WorldTest, SceneLoadCreatesEverythingBeforeAnyFirstFrameStep) {
  world.SetSceneRecipe([](World& w) {
    w.CreateObject("a").AddComponent<Recorder>("a");
    w.CreateObject("b").AddComponent<Recorder>("b");
  });
  world.LoadSceneNow();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));

  // 1/50 s is exactly one physics step.
  world.Frame(0.02f);
  // Each phase goes through all objects before the next phase begins.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.first", "b.first", "a.physics", "b.physics", "a.frame", "b.frame",
                                              "a.after", "b.after"}));
}

TEST_F(WorldTest, FirstFrameStepsFollowTheDeclaredExecutionOrder) {
  world.SetSceneRecipe([](World& w) {
    // The later one is created first, so creation order alone would give the opposite result.
    w.CreateObject("late").AddComponent<Recorder>("late", 10);
    w.CreateObject("early").AddComponent<Recorder>("early", -10);
  });
  world.LoadSceneNow();
  Take();
  world.Frame(0.f);
  auto j = Take();
  ASSERT_GE(j.size(), 2u);
  EXPECT_EQ(j[0], "early.first");
  EXPECT_EQ(j[1], "late.first");
}

TEST_F(WorldTest, AnObjectInactiveAtLoadIsCreatedWhenFirstActivated) {
  world.SetSceneRecipe([](World& w) {
    SceneObject& gm = w.CreateObject("GameManager");
    gm.AddComponent<Recorder>("gm");
    gm.SetActive(false);
  });
  world.LoadSceneNow();
  world.Frame(0.1f);
  // The frame was long enough for five physics steps, yet an object that has never been active
  // receives no hook at all.
  EXPECT_TRUE(Take().empty());

  // The second argument lets the lookup find inactive objects; without it the result would be
  // null.
  world.FindByName("GameManager", true)->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"gm.create", "gm.enable"}));
  world.FindByName("GameManager")->SetActive(false);
  world.FindByName("GameManager", true)->SetActive(true);
  // Creation happens once; activating the object again only enables it.
  EXPECT_EQ(Take(), (std::vector<std::string>{"gm.disable", "gm.enable"}));
}

TEST_F(WorldTest, DelayedCallsRunOnScaledTimeAndDieWithTheirBehaviour) {
  world.SetSceneRecipe([](World& w) { w.CreateObject("a").AddComponent<Recorder>("a"); });
  world.LoadSceneNow();
  auto* a = world.FindByName("a")->GetComponent<Recorder>();
  world.Frame(0.f);
  Take();

  a->Invoke("Ping", 0.7f);
  HeadlessDriver driver(world, {.frameSeconds = 0.1f});
  world.SetTimeScale(0);
  driver.Advance(20);  // paused: scaled time does not move
  world.SetTimeScale(1);
  // Six frames of 0.1 s make 0.6 s of scaled time, short of the 0.7 s asked for; the seventh frame
  // reaches it. The 2 s spent paused count for nothing.
  driver.Advance(6);
  // Counts through Take, so each call also clears the journal for the next count.
  auto count = [&] { int n = 0; for (auto& e : Take()) n += e == "a.ping"; return n; };
  EXPECT_EQ(count(), 0);
  driver.Advance(1);
  EXPECT_EQ(count(), 1);

  a->Invoke("Ping", 0.3f);
  world.FindByName("a")->Destroy();  // freed at the end of the next frame, before the call is due
  driver.Advance(5);
  EXPECT_EQ(count(), 0);
}

TEST_F(WorldTest, RoutinesRunAtOnceThenOncePerFrameUntilTheyEnd) {
  world.SetSceneRecipe([](World& w) { w.CreateObject("a").AddComponent<Recorder>("a"); });
  world.LoadSceneNow();
  auto* a = world.FindByName("a")->GetComponent<Recorder>();
  int runs = 0;
  // Small enough to be stored inside the std::function, where libc++ leaves it when the function
  // is moved from: a finished routine must end all the same.
  a->StartRoutine([&] { return ++runs < 3; });
  EXPECT_EQ(runs, 1);
  world.Frame(0.01f);
  EXPECT_EQ(runs, 2);
  world.Frame(0.01f);
  // The third run returned false in the frame before, so this extra frame would raise the count to
  // 4 if the routine were still alive.
  world.Frame(0.01f);
  EXPECT_EQ(runs, 3);

  // A routine ends with its behaviour.
  int orphan = 0;
  a->StartRoutine([&] { ++orphan; return true; });
  world.FindByName("a")->Destroy();
  world.Frame(0.01f);  // the object lives until the end of this frame
  world.Frame(0.01f);
  world.Frame(0.01f);
  // One run came from StartRoutine itself and one from the frame in which the object still lived.
  EXPECT_EQ(orphan, 2);
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
  world.SetSceneRecipe([](World& w) {
    SceneObject& parent = w.CreateObject("parent");
    // Only the child carries a recorder, so a destroyed entry proves that the parent took it
    // along.
    w.CreateObject("child", &parent).AddComponent<Recorder>("child");
  });
  world.LoadSceneNow();
  world.Frame(0.f);
  Take();
  // A Ref turns empty once its object is freed, so it can be tested afterwards where a plain
  // pointer could not.
  Ref<SceneObject> child = world.FindByName("child");
  world.FindByName("parent")->Destroy();
  EXPECT_TRUE(child);  // still there until the frame ends
  world.Frame(0.f);
  EXPECT_FALSE(child);
  EXPECT_EQ(world.FindByName("parent"), nullptr);
  auto j = Take();
  // The child still goes through its last frame, so its destroyed entry comes after the others.
  EXPECT_EQ(j.back(), "child.destroyed");
}

// Tag lookups answer in creation order whatever order the tags were given in, skip inactive
// objects, forget retagged and destroyed ones, and still find untagged objects.
TEST_F(WorldTest, TagLookupsAnswerInCreationOrderAndFollowRetagsAndDestruction) {
  SceneObject& a = world.CreateObject("a");
  SceneObject& b = world.CreateObject("b");
  SceneObject& c = world.CreateObject("c");
  SceneObject& hidden = world.CreateObject("hidden");
  // The tags are given to c before a, so the expected a, c cannot come from tagging order.
  c.SetTag("Obstacle");
  a.SetTag("Obstacle");
  hidden.SetTag("Obstacle");
  hidden.SetActive(false);
  b.SetTag("Cheese");
  EXPECT_EQ(world.FindAllWithTag("Obstacle"), (std::vector<SceneObject*>{&a, &c}));
  EXPECT_EQ(world.FindWithTag("Obstacle"), &a);
  EXPECT_EQ(world.FindWithTag("Untagged"), nullptr) << "every object carries a tag";

  a.SetTag("Cheese");
  // The first object got this tag after b did but still comes first.
  EXPECT_EQ(world.FindAllWithTag("Cheese"), (std::vector<SceneObject*>{&a, &b}));
  c.SetTag("Untagged");
  EXPECT_TRUE(world.FindAllWithTag("Obstacle").empty());
  EXPECT_EQ(world.FindWithTag("Untagged"), &c);

  b.Destroy();
  world.Frame(0.f);
  EXPECT_EQ(world.FindAllWithTag("Cheese"), std::vector<SceneObject*>{&a});
  EXPECT_TRUE(world.FindAllWithTag("Nothing").empty());
}

// A behaviour that rests outside the window is out of the frame's calls there and back in its
// place on returning, even when the window moves in the middle of the calls: each is called
// exactly when its object is inside at its turn, in creation order.
TEST_F(WorldTest, RestingBehavioursAreCalledOnlyInsideTheWindowInTheirTurn) {
  class Rester : public Behaviour {
   public:
    explicit Rester(std::string tag) : Behaviour(kFrame | kRestsOutsideWindow), tag_(std::move(tag)) {}

   protected:
    void OnFirstFrame() override { journal.push_back(tag_ + ".first"); }
    void OnFrame() override { journal.push_back(tag_ + ".frame"); }

   private:
    std::string tag_;
  };
  class Mover : public Behaviour {
   public:
    Mover() : Behaviour(kFrame) {}
    std::vector<std::pair<float, float>> windows;  // one per frame, then none

   protected:
    void OnFrame() override {
      journal.push_back("mover");
      if (windows.empty()) return;
      world().SetWindow(windows.front().first, windows.front().second);
      windows.erase(windows.begin());
    }
  };
  // The position is set before KeepToWindow, and its y is what the window's range is compared
  // with.
  auto rester = [&](const char* name, float y) {
    SceneObject& o = world.CreateObject(name);
    o.SetPosition({0, y, 0});
    o.AddComponent<Rester>(name);
    world.KeepToWindow(o);
  };
  world.SetWindow(0, 10);
  rester("a", 1);
  Mover& mover = world.CreateObject("mover").AddComponent<Mover>();
  mover.windows = {{40, 60}, {0, 10}};
  rester("b", 2);
  rester("c", 50);
  rester("d", 100);  // outside from its creation on: it has its first frame, never a call

  // The first object, at 1, is called while the window is 0 to 10. The mover then shifts it to 40
  // to 60, which leaves out b at 2 and lets in c at 50.
  world.Frame(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.first", "b.first", "c.first", "d.first", "a.frame", "mover",
                                              "c.frame"}));
  // The first object is outside when its turn comes and misses this frame. The mover then brings
  // back 0 to 10 in time for b.
  world.Frame(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"mover", "b.frame"}));
  // The mover has no windows left, so the range stays 0 to 10 for the whole frame.
  world.Frame(0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.frame", "mover", "b.frame"}));
}

// What drawing and touch routing look at: roots in creation order, course pieces only while the
// window holds them, whatever became or stopped being a root in between.
TEST_F(WorldTest, RootsInWindowAreInCreationOrderAndLeaveOutPiecesOutsideTheWindow) {
  SceneObject& ui = world.CreateObject("ui");
  SceneObject& low = world.CreateObject("low");
  low.SetPosition({0, 1, 0});
  SceneObject& child = world.CreateObject("child", &ui);
  SceneObject& high = world.CreateObject("high");
  high.SetPosition({0, 50, 0});
  SceneObject& chef = world.CreateObject("chef");
  // The higher piece is registered before the lower one, so the expected order cannot come from
  // these calls. The objects ui and chef are never registered and stay listed wherever the window
  // is.
  world.KeepToWindow(high);
  world.KeepToWindow(low);
  auto roots = [&] {
    std::vector<SceneObject*> out;
    world.RootsInWindow(out);
    return out;
  };
  EXPECT_EQ(roots(), (std::vector<SceneObject*>{&ui, &low, &high, &chef})) << "the window is everything until set";

  world.SetWindow(0, 10);
  EXPECT_EQ(roots(), (std::vector<SceneObject*>{&ui, &low, &chef}));
  // The child becomes a root last but takes the place its creation gives it, after low and before
  // chef.
  child.SetParent(nullptr);
  EXPECT_EQ(roots(), (std::vector<SceneObject*>{&ui, &low, &child, &chef}));
  chef.SetParent(&ui);
  EXPECT_EQ(roots(), (std::vector<SceneObject*>{&ui, &low, &child}));
  world.SetWindow(40, 60);
  EXPECT_EQ(roots(), (std::vector<SceneObject*>{&ui, &child, &high}));

  child.Destroy();
  world.Frame(0.f);
  EXPECT_EQ(roots(), (std::vector<SceneObject*>{&ui, &high}));
}

TEST_F(WorldTest, SceneLoadRebuildsAtTheEndOfTheFrameAndKeepsSurvivorsAndTimeScale) {
  int builds = 0;
  world.SetSceneRecipe([&](World& w) {
    ++builds;
    w.CreateObject("level");
    // Only the first build makes the music, so music present after the second build is the
    // survivor.
    if (builds == 1) w.CreateObject("music").SurviveSceneLoads();
  });
  world.LoadSceneNow();
  Ref<SceneObject> level = world.FindByName("level");
  Ref<SceneObject> music = world.FindByName("music");
  world.SetTimeScale(0);
  // Only asks for the load; the old level stays until the end of the next frame. LoadSceneNow
  // builds at once.
  world.LoadScene();
  EXPECT_TRUE(level);
  // Time is stopped here, which does not hold up the load.
  world.Frame(0.1f);
  EXPECT_EQ(builds, 2);
  EXPECT_FALSE(level);
  EXPECT_TRUE(music);
  // The old level's Ref is already empty, so this is a new object with the same name.
  EXPECT_NE(world.FindByName("level"), nullptr);
  EXPECT_EQ(world.timeScale(), 0.f);
}

TEST_F(WorldTest, PhysicsStepsFollowScaledTime) {
  world.SetSceneRecipe([](World& w) { w.CreateObject("a").AddComponent<Recorder>("a"); });
  world.LoadSceneNow();
  HeadlessDriver driver(world, {.frameSeconds = 1.f / 60.f});
  driver.Advance(60);
  auto count = [&] { int n = 0; for (auto& e : Take()) n += e == "a.physics"; return n; };
  // Sixty frames of 1/60 s make one second, which holds 50 steps of 1/50 s. At half speed the same
  // frames hold 25.
  EXPECT_EQ(count(), 50);
  world.SetTimeScale(0);
  driver.Advance(60);
  EXPECT_EQ(count(), 0);
  world.SetTimeScale(0.5f);
  driver.Advance(60);
  EXPECT_EQ(count(), 25);
}

TEST_F(WorldTest, TriggerEnteredReachesTheTriggerThenTheVisitorBetweenPhysicsStepAndFrame) {
  world.SetSceneRecipe([](World& w) {
    SceneObject& chef = w.CreateObject("chef");
    chef.AddComponent<Body2D>(BodyDef{});
    chef.AddComponent<Collider>(ColliderDef{});
    chef.AddComponent<Recorder>("chef");
    SceneObject& cheese = w.CreateObject("cheese");
    // Near enough to the chef for the two colliders to meet within the first physics step.
    cheese.SetPosition({0, -0.8f, 0});
    ColliderDef trigger;
    trigger.isTrigger = true;
    cheese.AddComponent<Collider>(trigger);
    cheese.AddComponent<Recorder>("cheese");
  });
  world.LoadSceneNow();
  Take();
  world.Frame(0.02f);
  auto j = Take();
  std::vector<std::string> want{"chef.first", "cheese.first", "chef.physics", "cheese.physics",
                                "cheese.trigger:chef", "chef.trigger:cheese", "chef.frame"};
  // Only the beginning is compared; the hooks after the chef's frame are left open.
  ASSERT_GE(j.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(j.begin(), j.begin() + static_cast<long>(want.size())), want);
}

class Spy : public WorldObserver {
 public:
  std::vector<std::string> events;
  void OnActiveChanged(const SceneObject& o, bool active) override { events.push_back(o.name() + (active ? "+" : "-")); }
  // The scale is cut to a whole number, so 0.5 would be logged the same as 0.
  void OnTimeScaleChanged(float scale) override { events.push_back("scale" + std::to_string(int(scale))); }
  void OnPlaced(const SceneObject& copy) override { events.push_back("placed " + copy.name()); }
  void OnSceneLoaded() override { events.push_back("loaded"); }
};

TEST_F(WorldTest, TemplatesPlaceNamedUnrotatedCopiesAndObserversSeeIt) {
  Spy spy;
  world.AddObserver(&spy);
  Template cheese = MakeTemplate("cheese", [](SceneObject& root) {
    root.SetTag("Cheese");
    // Placing a copy must discard this rotation; the tag and the recorder are kept.
    root.SetEulerAngles({0, 0, 45});
    root.AddComponent<Recorder>("copy");
  });
  // No recipe is set, and the load is still reported to observers.
  world.LoadSceneNow();
  SceneObject& copy = world.Place(cheese, {1, 2, 0});
  EXPECT_EQ(copy.name(), "cheese");
  EXPECT_EQ(copy.tag(), "Cheese");
  EXPECT_EQ(copy.position(), Vec3(1, 2, 0));
  EXPECT_EQ(copy.eulerAngles(), Vec3(0, 0, 0));
  EXPECT_EQ(Take(), (std::vector<std::string>{"copy.create", "copy.enable"}));
  copy.SetActive(false);
  world.SetTimeScale(0);
  // Setting the scale it already has is no change, so the observer hears of it once.
  world.SetTimeScale(0);
  EXPECT_EQ(spy.events, (std::vector<std::string>{"loaded", "placed cheese", "cheese-", "scale0"}));
  // The world is a member of the fixture and outlives this local observer.
  world.RemoveObserver(&spy);
}

TEST_F(WorldTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  class Thrower : public Behaviour {
   public:
    Thrower() : Behaviour(kFrame) {}
    void OnFrame() override { throw std::runtime_error("boom"); }
  };
  world.SetSceneRecipe([](World& w) {
    // The throwing behaviour is created first and takes its turn first, so the other one's frame
    // entry shows that the calls went on after the exception.
    w.CreateObject("bad").AddComponent<Thrower>();
    w.CreateObject("good").AddComponent<Recorder>("good");
  });
  world.LoadSceneNow();
  Take();
  world.Frame(0.f);
  auto j = Take();
  EXPECT_NE(std::find(j.begin(), j.end(), "good.frame"), j.end());
}

}  // namespace
}  // namespace bv
