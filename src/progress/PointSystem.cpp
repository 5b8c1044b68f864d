/*
 * Keeps the run's counters and turns run events into changes of the saved record. Methods that
 * change the record load it, alter it and save it at once, so that progress saved elsewhere is
 * kept; `saveData` is just the copy from the last load. The level and key fetches at run start
 * read that copy, so a load has to come before them. GameOverPointsCalculations has to precede
 * PointSystemTriplePoints, which adds only the two further shares.
 */
#include "progress/PointSystem.h"

#include "attribution/AttributionEventDetector.h"
#include "game/GameManager.h"
#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/math/IntMath.h"
#include "platform/ui/TextLabel.h"
#include "presentation/PreventScreenCapture.h"
#include "presentation/SoundManager.h"
#include "progress/TextManager.h"

#include <string>

namespace bv {

Ref<PointSystem> PointSystem::instance;

static StaticReset resetStatics([] { PointSystem::instance = nullptr; });

namespace {

void Show(const Ref<TextLabel>& label, int value) {
  if (label) label->SetText(std::to_string(value));
}

void PlayBuySound() {
  SoundManager::Play(&SoundManager::buySound);
}

void RefreshShopTexts() {
  if (TextManager* texts = TextManager::Instance()) texts->RefreshShop();
}

}  // namespace

PointSystem::PointSystem() : Behaviour(kPhysicsStep) {
  // LevelComplete invokes this operation by name after its delay, so the string must match the one
  // used there.
  Operation("UpdateLevelCompleteCurrentLevel", [this] { UpdateLevelCompleteCurrentLevel(); });
  Operation("AddKeyWithCheese", [this] { AddKeyWithCheese(); });
}

void PointSystem::OnCreate() { instance = this; }

void PointSystem::OnFirstFrame() { saveData = SaveSystem::Load(); }

void PointSystem::OnPhysicsStep() {
  if (!player) return;
  // Truncation toward zero, both for the height and for the halving.
  const int d = WrapToInt32(std::int64_t{duringHeight} - ToIntTowardZero(player->position().y));
  // A level height of 40 with the player at y 7.9 gives d = 40 - 7 = 33 and a distance of 16.
  // Above the level height the half turns negative and 0 is shown.
  const int half = d / 2;
  duringDistance = half < 0 ? 0 : half;
  RefreshDistanceDisplay();
}

void PointSystem::FetchDuringHeightOnLevelStart(int height) {
  duringHeight = height;
  log::Info("level height" + std::to_string(height));
}

void PointSystem::FetchDuringLevelOnLevelStart() { duringLevel = saveData.currentLevel; }

void PointSystem::FetchDuringKeysOnLevelStart() { duringKeys = saveData.keys; }

void PointSystem::RefreshGameplayUI() {
  Show(gameDuringCheese, duringCheese);
  Show(gameDuringLevel, duringLevel);
  Show(gameDuringKeys, duringKeys);
  // The screen-capture guard decides from the run's level whether capture is blocked.
  if (PreventScreenCapture* guard = PreventScreenCapture::Instance()) guard->MenuDisplayChangedCheckHoaxedEvent(duringLevel);
}

void PointSystem::RefreshDistanceDisplay() { Show(gameDuringDistance, duringDistance); }

void PointSystem::RefreshGameOverUI() { Show(gameOverTotalCheese, duringCheese); }

void PointSystem::CheeseCaught() {
  // Added in 64 bits because overflowing an int is undefined in C++; the additions to saved values
  // below do the same.
  duringCheese = WrapToInt32(std::int64_t{duringCheese} + 1);
  RefreshGameplayUI();
}

bool PointSystem::CheckIfEnoughKeysForPowerup() {
  saveData = SaveSystem::Load();
  if (saveData.keys <= 0) return false;
  --saveData.keys;
  // The run's counter is separate from the saved one, so both go down to stay in step.
  --duringKeys;
  // Redrawn at once: the counter must never show a key the player no longer has.
  Show(gameDuringKeys, duringKeys);
  SaveSystem::Save(saveData);
  return true;
}

void PointSystem::AddKeyWithCheese() {
  saveData = SaveSystem::Load();
  // A balance of exactly 250 is enough and leaves 0.
  if (saveData.totalCheese < kKeyPrice) {
    // The play flow that owns the error screen shares this object.
    if (GameManager* game = object().GetComponent<GameManager>()) game->ShowHideErrorScreen(true);
    return;
  }
  saveData.totalCheese -= kKeyPrice;
  saveData.keys = WrapToInt32(std::int64_t{saveData.keys} + 1);
  // Saved before the shop texts are refreshed, so a text that reads the record finds the new
  // balance.
  SaveSystem::Save(saveData);
  PlayBuySound();
  RefreshShopTexts();
}

void PointSystem::LevelComplete() {
  saveData = SaveSystem::Load();
  // Shown before the increment: finishing level 7 shows 7, saves 8, and the delayed call then
  // shows 8.
  Show(LevelCompleteLevelAmount, saveData.currentLevel);
  saveData.currentLevel = WrapToInt32(std::int64_t{saveData.currentLevel} + 1);
  SaveSystem::Save(saveData);
  // Runs after the save, when the record already holds the next level.
  if (auto* events = ComponentOf<AttributionEventDetector>(attributionEventSender)) events->Check_If_User_Reached_Event();
  Invoke("UpdateLevelCompleteCurrentLevel", kLevelUpDelay);
}

void PointSystem::UpdateLevelCompleteCurrentLevel() {
  // LevelComplete left the advanced level in `saveData`, so nothing is loaded here.
  Show(LevelCompleteLevelAmount, saveData.currentLevel);
  if (SoundManager* bank = SoundManager::Bank()) bank->PlayLevelUpSound();
}

void PointSystem::GameOverPointsCalculations() {
  saveData = SaveSystem::Load();
  saveData.totalCheese = WrapToInt32(std::int64_t{saveData.totalCheese} + duringCheese);
  SaveSystem::Save(saveData);
  RefreshGameOverUI();
}

void PointSystem::PointSystemTriplePoints() {
  // Game over has credited the run's cheese once already; two more make three.
  const int caught = duringCheese;
  // With 30 caught, game over has credited 30; this credits 60 and shows 90. `duringCheese` stays
  // at 60 afterwards, so the method must run once per run: a second call would start from 60.
  duringCheese = WrapToInt32(2 * std::int64_t{caught});
  saveData = SaveSystem::Load();
  saveData.totalCheese = WrapToInt32(std::int64_t{saveData.totalCheese} + duringCheese);
  SaveSystem::Save(saveData);
  Show(gameOverTotalCheese, WrapToInt32(3 * std::int64_t{caught}));
}

void PointSystem::RewardRewardedCheese() {
  saveData = SaveSystem::Load();
  saveData.totalCheese = WrapToInt32(std::int64_t{saveData.totalCheese} + kRewardedCheese);
  SaveSystem::Save(saveData);
  PlayBuySound();
  RefreshShopTexts();
}

int PointSystem::ReturnCurrentLevel() {
  saveData = SaveSystem::Load();
  return saveData.currentLevel;
}

int PointSystem::ReturnPerLevelPlatformMultiplier() {
  saveData = SaveSystem::Load();
  return saveData.perLevelPlatformMultiplier;
}

}  // namespace bv
