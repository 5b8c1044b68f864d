#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

#include <array>
#include <cstdint>
#include <vector>

namespace bv {

class SceneObject;

// Builds the whole course of a level in its creation step: a column of platforms two units
// apart, each copied from one of seven families whose mix the level sets, topped by the winning
// platform two units above the last one.
class LevelSpawner : public Behaviour {
 public:
  static constexpr int kFamilies = 7;
  static constexpr int kVariants = 4;
  static constexpr int kBreakableFamily = 6;
  using Chances = std::array<int, kFamilies>;  // percent by family, adding up to 100
  static constexpr int kPlatformGap = 2;  // world units between two platforms
  // The most platforms a course is built with, whatever the level and multiplier ask for.
  static constexpr int kMaxPlatforms = 50'000;  // about 270 MB of scene and physics
  // The highest level height (twice the platform count) anything placed along a course may use.
  static constexpr int kMaxLevelHeight = kPlatformGap * kMaxPlatforms;

  // `height` within 0 to kMaxLevelHeight; `who` logs one line when it was outside. The level
  // height reaches the power-up manager and the cheese spawner from a scene or a record, so each
  // bounds it where it places along it.
  static int BoundedLevelHeight(std::int64_t height, const char* who);

  LevelSpawner() = default;

  std::array<std::vector<Template>, kFamilies> platforms;  // the families below, by index
  std::vector<Template> cleans;            // 0: plain static platforms
  std::vector<Template> easyObsticle;      // 1: static, easy obstacles
  std::vector<Template> hardObstacle;      // 2: static, hard obstacles
  std::vector<Template> cleanMove;         // 3: plain moving platforms
  std::vector<Template> easyMoveObstacle;  // 4: moving, easy obstacles
  std::vector<Template> hardMoveOnstacle;  // 5: moving, hard obstacles
  std::vector<Template> breakables;        // 6: breakable platforms
  Template WinPlatform;
  Ref<SceneObject> gameManager;  // carries the PointSystem (inactive when the scene loads)

  int currentLevel = 0;
  int PlatformYPos = 0;
  int platformSpawnAmount = 0;
  Chances platformSpawnChances{80, 10, 0, 0, 0, 0, 10};
  Chances configuredSpawnChances{};
  int iterationGoal = 0;
  int loopCountByIteration = 0;
  int platformTypeChosenIndex = 0;
  int platformMinMaxIndex = 0;
  std::array<float, kVariants> platformMinimumX{-0.7f, -1.2f, -1.5f, -1.9f};
  std::array<float, kVariants> platformMaximumX{0.7f, 1.2f, 1.5f, 1.9f};
  bool canSpawnBreakable = true;
  Ref<SceneObject> powerupManager;  // carries the PowerupManager

  // Places `platformAmount` platforms from height PlatformYPos up, then the winning platform.
  void GenerateLevel(int platformAmount, int currentLevel);
  // The chance of each family at `currentLevel`; also becomes platformSpawnChances. At levels up
  // to 20 it shifts this generator's own base list, so call it once per generator.
  Chances ConfigurePlatformSpawnChancesByLevel(int currentLevel);
  int ReturnPlatformSpawnAmount() const { return platformSpawnAmount; }

 protected:
  void OnCreate() override;

 private:
  int DrawFamily() const;
  void PlacePlatform(int family, int variant, float x);

  std::array<bool, kFamilies> reportedShort_{};  // a family short of templates is logged once
};

}  // namespace bv
