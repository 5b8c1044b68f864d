#pragma once

// A small scene for the progress behaviours: the "GameManager" object with the game flow and the
// point system and its run labels, the shop with its error screen, the shop texts and the skin
// slots, a sound bank, and the chef. Each test gets its own save directory.
#include "game/GameManager.h"
#include "persist/SaveData.h"
#include "persist/SaveSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/engine/WorldObserver.h"
#include "platform/log/Log.h"
#include "platform/storage/DataDir.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiScreen.h"
#include "presentation/SoundManager.h"
#include "progress/PointSystem.h"
#include "progress/SkinManager.h"
#include "progress/TextManager.h"

#include "support/IsolatedTest.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bv::testing {

class ProgressSceneTest : public IsolatedTest {
 protected:
  // Names of the objects that carry each slot state's button.
  static constexpr std::array<const char*, 4> kStates{"equipped", "owned", "buy", "locked"};

  void TearDown() override {
    Stop();
    IsolatedTest::TearDown();
  }

  // Saves `record`, builds the scene from a fresh process state and runs its first frame. May be
  // called again for the next case of a table.
  void Start(const SaveData& record) {
    Stop();
    StaticReset::RunAll();
    SaveSystem::Save(record);
    world_ = std::make_unique<World>();
    world_->AddObserver(&sounds_);
    world_->SetSceneRecipe([this](World& w) { Build(w); });
    world_->LoadSceneNow();
    driver_ = std::make_unique<HeadlessDriver>(*world_, HeadlessDriver::Options{.frameSeconds = 0.25f, .seed = 1});
    driver_->Advance(1);
    sounds_.played.clear();
  }

  HeadlessDriver& driver() { return *driver_; }

  // The state each slot shows: the names of its active buttons, "+"-joined ("" when none).
  std::vector<std::string> SlotStates() const {
    std::vector<std::string> states;
    for (int slot = 0; slot < 4; ++slot) {
      std::string shown;
      for (const char* state : kStates) {
        if (!Slot(slot, state)->activeSelf()) continue;
        shown += (shown.empty() ? "" : "+") + std::string(state);
      }
      states.push_back(shown);
    }
    return states;
  }

  int Played(const std::string& objectName) const {
    return static_cast<int>(std::count(sounds_.played.begin(), sounds_.played.end(), objectName));
  }
  int LevelUpsPlayed() const { return Played("LevelUp0") + Played("LevelUp1"); }

  static std::string CheeseText(int n) { return "<sprite name=\"CheeseCurrency\"> " + std::to_string(n); }
  static std::string KeysText(int n) { return "<sprite name=\"KeyTextSprite\"> " + std::to_string(n); }

  PointSystem* points = nullptr;
  SkinManager* skins = nullptr;
  TextManager* texts = nullptr;
  SceneObject* chef = nullptr;
  SceneObject* errorScreen = nullptr;
  TextLabel *runCheese = nullptr, *runDistance = nullptr, *runLevel = nullptr, *runKeys = nullptr;
  TextLabel *gameOverCheese = nullptr, *levelCompleteLevel = nullptr;
  TextLabel *shopCheese = nullptr, *shopKeys = nullptr;

 private:
  struct SoundLog : WorldObserver {
    void OnSoundPlayed(const SceneObject& object, bool) override { played.push_back(object.name()); }
    std::vector<std::string> played;
  };

  SceneObject* Slot(int slot, const char* state) const {
    return world_->FindByName("Slot" + std::to_string(slot) + "-" + state, true);
  }

  static TextLabel* Label(World& w, const char* name) { return &w.CreateObject(name).AddComponent<TextLabel>(); }

  static Ref<SoundSource> Sound(World& w, SceneObject& bank, const char* name) {
    return &w.CreateObject(name, &bank).AddComponent<SoundSource>(name);
  }

  void Build(World& w) {
    SceneObject& bankObject = w.CreateObject("SoundBank");
    auto& bank = bankObject.AddComponent<SoundManager>();
    bank.clickSound = Sound(w, bankObject, "Click");
    bank.buySound = Sound(w, bankObject, "Buy");
    bank.levelUpSounds = {Sound(w, bankObject, "LevelUp0"), Sound(w, bankObject, "LevelUp1")};

    chef = &w.CreateObject("Chef");
    chef->SetTag("Player");

    SceneObject& shop = w.CreateObject("Shop");
    shop.AddComponent<UiScreen>();
    errorScreen = &w.CreateObject("ErrorScreen");
    errorScreen->SetActive(false);

    SceneObject& managers = w.CreateObject("GameManager");
    auto& game = managers.AddComponent<GameManager>();
    game.shop = &shop;
    game.errorScreen = errorScreen;
    points = &managers.AddComponent<PointSystem>();
    points->gameDuringCheese = runCheese = Label(w, "RunCheese");
    points->gameDuringDistance = runDistance = Label(w, "RunDistance");
    points->gameDuringLevel = runLevel = Label(w, "RunLevel");
    points->gameDuringKeys = runKeys = Label(w, "RunKeys");
    points->gameOverTotalCheese = gameOverCheese = Label(w, "GameOverCheese");
    points->LevelCompleteLevelAmount = levelCompleteLevel = Label(w, "LevelCompleteLevel");
    points->player = chef;
    points->attributionEventSender = &w.CreateObject("AttributionEvents");

    SceneObject& shopTexts = w.CreateObject("ShopTexts", &shop);
    texts = &shopTexts.AddComponent<TextManager>();
    texts->shop_total_Coins = shopCheese = Label(w, "ShopCheese");
    texts->shop_total_Keys = shopKeys = Label(w, "ShopKeys");

    SceneObject& slots = w.CreateObject("SkinSlots", &shop);
    skins = &slots.AddComponent<SkinManager>();
    for (int i = 0; i < 4; ++i) {
      // Every button starts shown, so a refresh must hide the ones that do not apply.
      auto button = [&](const char* state) -> Ref<SceneObject> {
        return &w.CreateObject("Slot" + std::to_string(i) + "-" + state, &slots);
      };
      skins->skinEquippedButtons[i] = button("equipped");
      skins->skinAvailableButtons[i] = button("owned");
      skins->skinBuyButtons[i] = button("buy");
      skins->skinLockedButtons[i] = button("locked");
    }
  }

  void Stop() {
    driver_.reset();
    world_.reset();
  }

  SoundLog sounds_;  // outlives the world that reports to it
  std::unique_ptr<World> world_;
  std::unique_ptr<HeadlessDriver> driver_;
};

}  // namespace bv::testing
