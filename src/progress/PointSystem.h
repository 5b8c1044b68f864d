#pragma once

#include "persist/SaveData.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace bv {

class SceneObject;
class TextLabel;

// The counters of the current run (cheese, remaining distance, level, keys) and their labels, and
// the run results that change the saved record: cheese credited at game over, the level advanced
// on completion, keys spent on power-ups or bought with cheese, cheese granted by ads. Lives on
// the "GameManager" object for one run.
class PointSystem : public Behaviour {
 public:
  static constexpr int kKeyPrice = 250;
  static constexpr int kRewardedCheese = 200;
  static constexpr float kLevelUpDelay = 1;  // seconds of game time between old and new level

  PointSystem();

  // The point system of the current scene; set on creation.
  static PointSystem* Instance() { return instance.get(); }
  static Ref<PointSystem> instance;

  Ref<TextLabel> gameDuringCheese, gameDuringDistance, gameDuringLevel, gameDuringKeys;
  Ref<TextLabel> gameOverTotalCheese, LevelCompleteLevelAmount;
  Ref<SceneObject> player;                  // its height feeds the distance
  Ref<SceneObject> attributionEventSender;  // carries the level-progress event detector

  int duringCheese = 0;  // cheese caught in this run; the scene may start it elsewhere

  // Run start: the level height (twice the platform count), level and keys of the run.
  void FetchDuringHeightOnLevelStart(int height);
  void FetchDuringLevelOnLevelStart();
  void FetchDuringKeysOnLevelStart();

  void RefreshGameplayUI();
  void RefreshDistanceDisplay();
  void RefreshGameOverUI();

  void CheeseCaught();
  // Spends one saved key on a power-up; false (and nothing saved) without one.
  bool CheckIfEnoughKeysForPowerup();
  // The shop's key: 250 cheese, or the error screen when the balance is short.
  void AddKeyWithCheese();

  // Shows the finished level, saves the next one, and shows that one a second later.
  void LevelComplete();
  void UpdateLevelCompleteCurrentLevel();

  // Credits the run's cheese; the triple-points reward then credits it twice more.
  void GameOverPointsCalculations();
  void PointSystemTriplePoints();
  void RewardRewardedCheese();

  int ReturnCurrentLevel();
  int ReturnPerLevelPlatformMultiplier();

 protected:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnPhysicsStep() override;

 private:
  int duringHeight = 0;    // 0 until the cheese spawner supplies it
  int duringDistance = 0;  // as displayed
  int duringLevel = 0;
  int duringKeys = 0;
  SaveData saveData;       // the record last loaded
};

}  // namespace bv
