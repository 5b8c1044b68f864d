#pragma once

// Small scenes for the level behaviours: a world built from a recipe, a driver with a chosen
// frame length, and recorders for the log, placed copies and sounds. Each test starts from a
// fresh process state and an empty save directory of its own.
#include "persist/SaveData.h"
#include "persist/SaveSystem.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bv::testing {

// A copy placed from a template: its template's name and where it went.
struct Placed {
  std::string name;
  Vec3 position;
};

class LevelSceneTest : public ::testing::Test, public WorldObserver {
 protected:
  void SetUp() override {
    StaticReset::RunAll();
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-level-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    storage::SetPersistentDataPath(dir_);
    sink_ = log::AddSink([this](log::Level level, std::string_view text) {
      (level == log::Level::Info ? infoLines : errorLines).emplace_back(text);
    });
  }

  void TearDown() override {
    Stop();
    log::RemoveSink(sink_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Builds the scene with `recipe` (the shared generator seeded first, as creation steps may
  // draw) and a driver of `frameSeconds` frames. Frames run only when the test asks. May be
  // called again for the next case of a table.
  void Start(std::function<void(World&)> recipe, float frameSeconds = 1.f / 60.f, std::uint64_t seed = 1) {
    Stop();
    StaticReset::RunAll();
    placed.clear();
    sounds.clear();
    infoLines.clear();
    errorLines.clear();
    Random::Seed(seed);
    world_ = std::make_unique<World>();
    world_->AddObserver(this);
    world_->SetSceneRecipe(std::move(recipe));
    world_->LoadSceneNow();
    driver_ = std::make_unique<HeadlessDriver>(*world_, HeadlessDriver::Options{.frameSeconds = frameSeconds});
  }

  World& world() { return *world_; }
  HeadlessDriver& driver() { return *driver_; }
  // Runs the pending first-frame steps without moving any clock, so no physics step runs.
  void FirstFrames() { world_->Frame(0); }
  // True while `object` has not been freed.
  static bool Alive(const Ref<SceneObject>& object) { return static_cast<bool>(object); }

  void OnPlaced(const SceneObject& copy) override { placed.push_back({copy.name(), copy.position()}); }
  void OnSoundPlayed(const SceneObject& object, bool) override { sounds.push_back(object.name()); }

  std::vector<Placed> placed;
  std::vector<std::string> sounds;
  std::vector<std::string> infoLines;
  std::vector<std::string> errorLines;

 private:
  void Stop() {
    driver_.reset();
    if (world_) world_->RemoveObserver(this);
    world_.reset();
  }

  std::string dir_;
  int sink_ = 0;
  std::unique_ptr<World> world_;
  std::unique_ptr<HeadlessDriver> driver_;
};

// A template whose copies are empty objects with a tag.
inline Template Marker(std::string name, std::string tag = "Untagged") {
  return MakeTemplate(std::move(name), [tag](SceneObject& root) { root.SetTag(tag); });
}

}  // namespace bv::testing
