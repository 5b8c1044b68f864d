#include "progress/PointSystem.h"

#include "game/GameManager.h"
#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/log/Log.h"
#include "platform/ui/TextLabel.h"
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
  if (SoundManager* bank = SoundManager::Bank()) PlaySound(bank->buySound);
}

void RefreshShopTexts() {
  if (TextManager* texts = TextManager::Instance()) texts->RefreshShop();
}

}  // namespace

PointSystem::PointSystem() : Behaviour(kPhysicsStep) {
  Operation("UpdateLevelCompleteCurrentLevel", [this] { UpdateLevelCompleteCurrentLevel(); });
  Operation("AddKeyWithCheese", [this] { AddKeyWithCheese(); });
}

void PointSystem::OnCreate() { instance = this; }

void PointSystem::OnFirstFrame() { saveData_ = SaveSystem::Load(); }

void PointSystem::OnPhysicsStep() {
  if (!player) return;
  // Truncation toward zero, both for the height and for the halving.
  const int d = duringHeight_ - static_cast<int>(player->position().y);
  const int half = d / 2;
  duringDistance_ = half < 0 ? 0 : half;
  RefreshDistanceDisplay();
}

void PointSystem::FetchDuringHeightOnLevelStart(int height) {
  duringHeight_ = height;
  log::Info("level height" + std::to_string(height));
}

void PointSystem::FetchDuringLevelOnLevelStart() { duringLevel_ = saveData_.currentLevel; }

void PointSystem::FetchDuringKeysOnLevelStart() { duringKeys_ = saveData_.keys; }

void PointSystem::RefreshGameplayUI() {
  Show(gameDuringCheese, duringCheese);
  Show(gameDuringLevel, duringLevel_);
  Show(gameDuringKeys, duringKeys_);
  // The screen-capture guard decides from this level whether capture is blocked; call
  // PreventScreenCapture::Instance()->MenuDisplayChangedCheckHoaxedEvent(duringLevel_) here once
  // the guard exists.
}

void PointSystem::RefreshDistanceDisplay() { Show(gameDuringDistance, duringDistance_); }

void PointSystem::RefreshGameOverUI() { Show(gameOverTotalCheese, duringCheese); }

void PointSystem::CheeseCaught() {
  ++duringCheese;
  RefreshGameplayUI();
}

bool PointSystem::CheckIfEnoughKeysForPowerup() {
  saveData_ = SaveSystem::Load();
  if (saveData_.keys <= 0) return false;
  --saveData_.keys;
  --duringKeys_;  // the label catches up at the next RefreshGameplayUI
  SaveSystem::Save(saveData_);
  return true;
}

void PointSystem::AddKeyWithCheese() {
  saveData_ = SaveSystem::Load();
  if (saveData_.totalCheese < kKeyPrice) {
    if (GameManager* game = GameManager::Instance()) game->ShowHideErrorScreen(true);
    return;
  }
  saveData_.totalCheese -= kKeyPrice;
  ++saveData_.keys;
  SaveSystem::Save(saveData_);
  PlayBuySound();
  RefreshShopTexts();
}

void PointSystem::LevelComplete() {
  saveData_ = SaveSystem::Load();
  Show(LevelCompleteLevelAmount, saveData_.currentLevel);
  ++saveData_.currentLevel;
  SaveSystem::Save(saveData_);
  // The level-progress event detector on attributionEventSender sends the thresholds now reached;
  // call its Check_If_User_Reached_Event() here, after the save, once the detector exists.
  Invoke("UpdateLevelCompleteCurrentLevel", kLevelUpDelay);
}

void PointSystem::UpdateLevelCompleteCurrentLevel() {
  Show(LevelCompleteLevelAmount, saveData_.currentLevel);
  if (SoundManager* bank = SoundManager::Bank()) bank->PlayLevelUpSound();
}

void PointSystem::GameOverPointsCalculations() {
  saveData_ = SaveSystem::Load();
  saveData_.totalCheese += duringCheese;
  SaveSystem::Save(saveData_);
  RefreshGameOverUI();
}

void PointSystem::PointSystemTriplePoints() {
  // Game over has credited the run's cheese once already; two more make three.
  const int caught = duringCheese;
  duringCheese = 2 * caught;
  saveData_ = SaveSystem::Load();
  saveData_.totalCheese += duringCheese;
  SaveSystem::Save(saveData_);
  Show(gameOverTotalCheese, 3 * caught);
}

void PointSystem::RewardRewardedCheese() {
  saveData_ = SaveSystem::Load();
  saveData_.totalCheese += kRewardedCheese;
  SaveSystem::Save(saveData_);
  PlayBuySound();
  RefreshShopTexts();
}

int PointSystem::ReturnCurrentLevel() {
  saveData_ = SaveSystem::Load();
  return saveData_.currentLevel;
}

int PointSystem::ReturnPerLevelPlatformMultiplier() {
  saveData_ = SaveSystem::Load();
  return saveData_.perLevelPlatformMultiplier;
}

}  // namespace bv
