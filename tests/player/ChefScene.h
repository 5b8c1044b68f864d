#pragma once

// A small scene around the chef: the chef with its body, animator, sprite and power-up visuals,
// the camera that follows it, the "GameManager" object with the play flow, the point system and
// the screens the chef opens, the power-up manager with its three pickups, a level generator
// that only tells its platform count, the skin shop and a sound bank. Each test gets its own
// save directory and a fresh process state; sounds played and info log lines are recorded.
#include "game/GameManager.h"
#include "level/LevelSpawner.h"
#include "persist/SaveData.h"
#include "persist/SaveSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"
#include "platform/log/Log.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/DataDir.h"
#include "platform/ui/UiScreen.h"
#include "player/CameraFollow.h"
#include "player/PlayerEngine.h"
#include "presentation/SoundManager.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"
#include "progress/SkinManager.h"

#include "support/IsolatedTest.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bv::testing {

struct ChefSceneOptions {
  int level = 1;
  int keys = 0;
  int skin = 0;
  int platformCount = 0;          // 0: the power-up manager has no room to place anything
  int winningPlatformY = 100000;  // far away unless a test needs it
  float cameraY = 1;
  float frameSeconds = 0.02f;     // one physics step per frame
  bool gameManagerActive = true;  // in the game it is inactive until the game is released
};

// Records the chef's vertical speed at every physics step, right after the chef's own step and
// before the world moves it: a bounce shows its impulse there, not yet lessened by gravity.
class SpeedProbe : public Behaviour {
 public:
  SpeedProbe() : Behaviour(kPhysicsStep) {}
  std::vector<float> vy;

 protected:
  void OnPhysicsStep() override { vy.push_back(object().GetComponent<Body2D>()->velocity().y); }
};

// The power-up manager's pickups, by power-up index.
inline constexpr const char* kPickupNames[3] = {"JetCheesePickup", "ShieldPickup", "WrenchPickup"};
inline constexpr const char* kPickupTags[3] = {"JetCheese", "Shield", "Wrench"};

class ChefScene : public IsolatedTest, public WorldObserver {
 protected:

  void TearDown() override {
    Stop();
    IsolatedTest::TearDown();
  }

  // Builds the scene from a fresh process state and runs its first frame. `beforeFirstFrame`
  // runs after the scene's creation steps, where the level generator would report its height.
  void Start(const ChefSceneOptions& options = {}, const std::function<void()>& beforeFirstFrame = {}) {
    Stop();
    infoLines.clear();  // a table may start one scene after another
    StaticReset::RunAll();
    options_ = options;
    SaveData record;
    record.currentLevel = options.level;
    record.keys = options.keys;
    record.currentSkinIndex = options.skin;
    record.purchasedSkins = 5;
    SaveSystem::Save(record);

    world_ = std::make_unique<World>();
    world_->AddObserver(this);
    world_->SetSceneRecipe([this](World& w) { Build(w); });
    driver_ = std::make_unique<HeadlessDriver>(*world_, HeadlessDriver::Options{.frameSeconds = options.frameSeconds, .seed = seed});
    world_->LoadSceneNow();
    if (beforeFirstFrame) beforeFirstFrame();
    driver_->Advance(1);
    sounds.clear();
    infoLinesAtStart = infoLines;
    infoLines.clear();
  }

  World& world() { return *world_; }
  HeadlessDriver& driver() { return *driver_; }
  void Frames(int n = 1) { driver_->Advance(n); }
  void Seconds(double s) { driver_->AdvanceSeconds(s); }
  // Runs frames until `done` holds, at most `limit`; false if it never did.
  bool RunUntil(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frames();
    }
    return done();
  }

  PlayerEngine& engine() { return *chef->GetComponent<PlayerEngine>(); }
  Body2D& body() { return *chef->GetComponent<Body2D>(); }
  PowerupManager& powerups() { return *powerupObject->GetComponent<PowerupManager>(); }
  GameManager& flow() { return *managers->GetComponent<GameManager>(); }
  PointSystem& points() { return *managers->GetComponent<PointSystem>(); }
  SceneObject* Find(const std::string& name) const { return world_->FindByName(name, true); }
  bool Shown(const std::string& name) const {
    SceneObject* o = Find(name);
    return o && o->activeSelf();
  }
  int Played(const std::string& sound) const {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
  }
  int Logged(const std::string& line) const {
    return static_cast<int>(std::count(infoLines.begin(), infoLines.end(), line));
  }
  // Live objects of the scene carrying `tag`, active or not, and not about to be destroyed.
  std::vector<SceneObject*> Tagged(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : world_->objects())
      if (o->CompareTag(tag) && !o->destroyPending()) out.push_back(o.get());
    return out;
  }

  // A trigger of `size` centred at `position`, as platforms, items and obstacles are.
  SceneObject& PutTrigger(const std::string& name, const std::string& tag, Vec3 position, Vec2 size = {2, 0.3f}) {
    SceneObject& o = world_->CreateObject(name);
    o.SetTag(tag);
    o.SetPosition(position);
    ColliderDef def;
    def.size = size;
    def.isTrigger = true;
    o.AddComponent<Collider>(def);
    return o;
  }

  // The countdown is over: the chef falls and jumps.
  void Release() { engine().StartGameUnfreezePlayerRigidbody(); }
  // Puts the chef at `position` moving at `velocity`.
  void Throw(Vec3 position, Vec2 velocity) {
    chef->SetPosition(position);
    body().SetVelocity(velocity);
  }
  // Starts recording the chef's vertical speed (from the next frame's physics steps).
  SpeedProbe& Probe() { return chef->AddComponent<SpeedProbe>(); }

  void OnSoundPlayed(const SceneObject& object, bool) override { sounds.push_back(object.name()); }

  std::uint64_t seed = 1;
  SceneObject* chef = nullptr;
  SceneObject* camera = nullptr;
  SceneObject* managers = nullptr;
  SceneObject* powerupObject = nullptr;
  SceneObject* blockers = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> sounds;
  std::vector<std::string> infoLinesAtStart;

 private:
  SceneObject& Hidden(World& w, const char* name) {
    SceneObject& o = w.CreateObject(name);
    o.SetActive(false);
    return o;
  }

  static Template Pickup(int kind) {
    return MakeTemplate(kPickupNames[kind], [kind](SceneObject& root) {
      root.SetTag(kPickupTags[kind]);
      ColliderDef def;
      def.size = {0.6f, 0.6f};
      def.isTrigger = true;
      root.AddComponent<Collider>(def);
    });
  }

  void Build(World& w) {
    SceneObject& bankObject = w.CreateObject("SoundManager");
    SoundManager& bank = bankObject.AddComponent<SoundManager>();
    for (auto [field, name] : {std::pair{&SoundManager::jumpSound, "jumpSound"},
                               {&SoundManager::cheeseCatchSound, "cheeseCatchSound"},
                               {&SoundManager::obstacleDestroyedSound, "obstacleDestroyedSound"},
                               {&SoundManager::keyUsedSound, "keyUsedSound"},
                               {&SoundManager::cheeseJetActiveSound, "cheeseJetActiveSound"},
                               {&SoundManager::shieldActiveSound, "shieldActiveSound"},
                               {&SoundManager::wrenchActiveSound, "wrenchActiveSound"},
                               {&SoundManager::powerupAboutToEndSound, "powerupAboutToEndSound"},
                               {&SoundManager::deathSound, "deathSound"},
                               {&SoundManager::levelWonSound, "levelWonSound"}})
      bank.*field = &w.CreateObject(name, &bankObject).AddComponent<SoundSource>(name);

    SceneObject& skinObject = w.CreateObject("SkinManager");
    skinObject.AddComponent<SkinManager>();

    chef = &w.CreateObject("player");
    chef->SetTag("Player");
    chef->SetPosition({0, 1, 0});
    chef->SetLocalScale({0.6f, 0.6f, 0});
    BodyDef bodyDef;
    bodyDef.gravityScale = 0;
    bodyDef.constraints.freezeRotation = true;
    chef->AddComponent<Body2D>(bodyDef);
    ColliderDef shape;
    shape.shape = ColliderShape::Circle;
    shape.radius = 0.5f;
    chef->AddComponent<Collider>(shape);
    SceneObject& look = w.CreateObject("playerPivoted", chef);
    look.AddComponent<SpriteRenderer>("ChefSceneDefault", Vec2{1, 1});
    animator = &look.AddComponent<Animator>();

    camera = &w.CreateObject("camera");
    camera->SetPosition({0, options_.cameraY, -10});
    auto& follow = camera->AddComponent<CameraFollow>();
    follow.player = chef;

    managers = &w.CreateObject("GameManager");
    auto& game = managers->AddComponent<GameManager>();
    auto& pointSystem = managers->AddComponent<PointSystem>();
    pointSystem.player = chef;
    game.player = chef;
    SceneObject& play = w.CreateObject("gamePlayScreen");
    play.AddComponent<UiScreen>();
    game.gamePlayScreen = play;
    game.obstacleReviveScreen = Hidden(w, "obstacleReviveScreen");
    game.fallingReviveScreen = Hidden(w, "fallingReviveScreen");
    game.gameOverScreen = Hidden(w, "gameOverScreen");
    game.gameWonScreen = Hidden(w, "gameWonScreen");
    game.cheeseJetScreen = Hidden(w, "cheeseJetScreen");
    game.shieldScreen = Hidden(w, "shieldScreen");
    game.wrenchScreen = Hidden(w, "wrenchScreen");
    if (!options_.gameManagerActive) managers->SetActive(false);

    // Only its platform count is read: inactive, it never builds a course.
    SceneObject& levelObject = Hidden(w, "LevelSpawner");
    levelObject.AddComponent<LevelSpawner>().platformSpawnAmount = options_.platformCount;

    powerupObject = &w.CreateObject("PowerupManager");
    auto& manager = powerupObject->AddComponent<PowerupManager>();
    manager.powerups = {Pickup(0), Pickup(1), Pickup(2)};
    manager.gameManager = managers;
    manager.levelSpawner = levelObject;
    manager.player = chef;
    manager.RecieveWinningPlatformY(options_.winningPlatformY);

    blockers = &w.CreateObject("blockers");
    blockers->SetPosition({5, -3, 0});

    auto& e = chef->AddComponent<PlayerEngine>();
    e.gameManager = managers;
    e.powerupManager = powerupObject;
    e.powerupGeneration = powerupObject;
    e.keyOnScreenDisaply = Hidden(w, "keyOnScreenDisaply");
    e.playerAnim = animator;
    e.blockers = blockers;
    e.cheeseJetEquip = &w.CreateObject("cheeseJetEquip", chef);
    e.shieldEquip = &w.CreateObject("shieldEquip", chef);
    e.wrenchEquip = &w.CreateObject("wrenchEquip", chef);
    for (SceneObject* visual : {e.cheeseJetEquip.get(), e.shieldEquip.get(), e.wrenchEquip.get()})
      visual->SetActive(false);
    e.safePlatform = MakeTemplate("SafePlatform", [](SceneObject& root) {
      root.SetTag("Platforms");
      ColliderDef def;
      def.size = {2, 0.3f};
      def.isTrigger = true;
      root.AddComponent<Collider>(def);
    });
    e.playerPivoted = look;
    e.skins = {"Chef", "ChefRed", "ChefBlue", "ChefGreen", "ChefGold"};
    e.skinManager = skinObject;
    e.cam = camera;
  }

  void Stop() {
    driver_.reset();
    if (world_) world_->RemoveObserver(this);
    world_.reset();
  }

  ChefSceneOptions options_;
  std::unique_ptr<World> world_;
  std::unique_ptr<HeadlessDriver> driver_;
};

}  // namespace bv::testing
