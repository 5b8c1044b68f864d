#pragma once

#include "HeadlessPress.h"
#include "support/IsolatedTest.h"
#include "persist/NetworkCheck.h"
#include "persist/SaveSystem.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"
#include "platform/ui/UiScreen.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bv::testing {

// The real game scene, headless at 60 frames per second, from a fresh process state and an empty
// data directory. Records the sounds played.
class GameSceneFixture : public IsolatedTest, public WorldObserver {
 protected:
  void SetUp() override {
    StaticReset::RunAll();
    IsolatedTest::SetUp();
    BeforeLoad();
    world = std::make_unique<World>();
    world->AddObserver(this);
    // The driver seeds the shared generator before the scene is built: the course is drawn in
    // creation steps, so a test that fails fails the same way when run again.
    driver = std::make_unique<HeadlessDriver>(*world, HeadlessDriver::Options{.frameSeconds = 1.f / 60.f, .seed = Seed()});
    world->SetSceneRecipe([this](World& w) {
      BuildGameScene(w);
      // Creation waits for the recipe to end, so the switch is in place before the check starts.
      if (auto* check = w.FindComponent<NetworkCheck>(true)) {
        check->SetActivateNetworkChecker(NetworkCheckOn());
        TuneNetworkCheck(*check);
      }
    });
    world->LoadSceneNow();
    driver->Advance(1);
  }
  void TearDown() override {
    world->RemoveObserver(this);
    driver.reset();
    world.reset();
    IsolatedTest::TearDown();
  }
  // Lets a test prepare the save file before the scene is built.
  virtual void BeforeLoad() {}
  // The shared generator's seed, and so the course the scene builds.
  virtual std::uint64_t Seed() const { return 5; }
  // The start-up network check holds the game until the remote data is in; most scene tests
  // start from a released game and switch it off.
  virtual bool NetworkCheckOn() const { return false; }
  // Lets a test set the check's scene values before it is created (each scene load).
  virtual void TuneNetworkCheck(NetworkCheck&) {}

  void OnSoundPlayed(const SceneObject& object, bool muted) override {
    sounds.push_back(object.name());
    lastMuted = muted;
  }

  void Press(const std::string& name) { ASSERT_TRUE(app::HeadlessPress(*driver, name)) << name; }
  void Seconds(double s) { driver->AdvanceSeconds(s); }
  SceneObject* Find(const std::string& name) const { return world->FindByName(name, true); }
  bool Shown(const std::string& name) const {
    SceneObject* o = Find(name);
    return o && o->activeSelf();
  }
  bool Input(const std::string& screen) const { return Find(screen)->GetComponent<UiScreen>()->pointerInput; }
  float TimeScale() const { return world->timeScale(); }
  int Count(const std::string& sound) const {
    int n = 0;
    for (auto& s : sounds) n += s == sound;
    return n;
  }
  template <class T>
  T& Get(const std::string& object) {
    return *Find(object)->GetComponent<T>();
  }

  std::unique_ptr<World> world;
  std::unique_ptr<HeadlessDriver> driver;
  std::vector<std::string> sounds;
  bool lastMuted = false;
};

}  // namespace bv::testing
