/*
 * Places power-up pickups along the climb, runs the timers of the active power-ups and notices
 * when the player passes the winning height. The first frame reads the level and its height, which
 * placement depends on, and makes the first pass; the physics step starts later passes once the
 * player is above `minimalSpawnY` and no jet flight is on. The active flags are static, so other
 * components can read them without an instance, while the shield, wrench and jet timers belong to
 * the manager.
 */
#include "progress/PowerupManager.h"

#include "level/LevelSpawner.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/math/IntMath.h"
#include "platform/physics/Body2D.h"
#include "player/PlayerEngine.h"
#include "presentation/SoundManager.h"
#include "progress/PointSystem.h"

#include <algorithm>
#include <string>

namespace bv {

bool PowerupManager::cheeseJetActive = false;
bool PowerupManager::shieldActive = false;
bool PowerupManager::wrenchActive = false;
bool PowerupManager::invulnerabilityActive = false;
float PowerupManager::invulnerabilityTimer = 1;
int PowerupManager::levelHeight = 0;
long PowerupManager::wrenchFreeSteps = 0;

// Leaves `invulnerabilityTimer` and `wrenchFreeSteps` alone; the static reset below sets those
// itself.
void PowerupManager::ResetPowerupState() {
  levelHeight = 0;
  cheeseJetActive = shieldActive = wrenchActive = invulnerabilityActive = false;
}

static StaticReset resetStatics([] {
  PowerupManager::ResetPowerupState();
  PowerupManager::invulnerabilityTimer = 1;
  PowerupManager::wrenchFreeSteps = 0;
});

namespace {

// The values double as indices into `powerups` and as the numbers drawn when placing, so the order
// of that list has to match.
enum Kind { kCheeseJet = 0, kShield = 1, kWrench = 2 };

constexpr float kJetTime = 8.5f, kShieldTime = 15, kWrenchTime = 30;
constexpr float kInvulnerableTime = 1;
constexpr float kBlinkTime = 2;  // shield and wrench blink for their last seconds
constexpr float kPickupLift = 0.3f;
constexpr int kLastLevelWithoutWrench = 14;
// The winning height is the winning platform's, plus one platform spacing.
constexpr int kWinningHeightAbovePlatform = 2;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void PowerupManager::OnFirstFrame() {
  // The game manager's object is still inactive here, so its point system is reached through the
  // object rather than through its instance.
  if (PointSystem* points = ComponentOf<PointSystem>(gameManager))
    currentLevel = points->ReturnCurrentLevel();
  else
    log::Error("the power-up manager has no point system; it places power-ups as for level 0");

  // The product is formed in 64 bits before it is bounded, so a large platform count cannot
  // overflow an int.
  if (LevelSpawner* spawner = ComponentOf<LevelSpawner>(levelSpawner))
    levelHeight = LevelSpawner::BoundedLevelHeight(std::int64_t{singlePlatformHeight} * spawner->platformSpawnAmount,
                                                   "PowerupManager");
  else
    log::Error("the power-up manager has no level generator; the level height stays unknown");

  GeneratePowerups();
}

void PowerupManager::CheckWhichPowerupsAreFreeToSpawn() {
  const int h = singlePlatformHeight;
  const int room = levelHeight - minimalSpawnY;
  // A pass ends with the list empty, either because each entry was placed or because it was
  // cleared, so the next pass can append without making duplicates. Offering in ascending order
  // keeps the list sorted, which the draw in GeneratePowerups relies on.
  auto offer = [this](int kind, bool free) {
    if (free)
      freeToSpawnPowerups.push_back(kind);
    else
      std::erase(freeToSpawnPowerups, kind);
  };

  // With h = 2 the jet needs more than 50 units left to the top, the shield and wrench more than
  // 30. The wrench also needs level 15 or higher.
  offer(kCheeseJet, room > 25 * h && !cheeseJetActive);
  const bool shieldFree = room > 15 * h && !shieldActive;
  if (shieldFree) log::Info("Shield Was Added");
  offer(kShield, shieldFree);
  offer(kWrench, room > 15 * h && !wrenchActive && currentLevel > kLastLevelWithoutWrench);

  for (int kind : freeToSpawnPowerups) log::Info("value " + std::to_string(kind));
}

void PowerupManager::GeneratePowerups() {
  log::Info("Generating Powerups");
  CheckWhichPowerupsAreFreeToSpawn();
  const int n = static_cast<int>(freeToSpawnPowerups.size());
  if (n == 0) return;

  const int h = singlePlatformHeight;
  for (int i = 0; i < n; ++i) {
    minimalSpawnY += Random::Range(5 * h, 10 * h);
    if (minimalSpawnY % 2 != 0) minimalSpawnY += 1;  // pickups sit at even heights

    // Too close to the top, the rest of the pass is dropped. `minimalSpawnY` keeps its advanced
    // value, so a later pass has less than 10 h of room and offers nothing, unless the end of a
    // jet flight has lowered it.
    if (levelHeight - minimalSpawnY < 10 * h) {
      log::Info("BYPASSED MINIMAL: Clearng FreeToSpawnPowerup!");
      freeToSpawnPowerups.clear();
      return;
    }

    // Drawn up to the pass's starting count, not the shrinking list: the list is ascending and
    // its first entry is always in range (an empty range gives that entry), so this ends.
    int kind = 0;
    // For the list {0, 1, 2} a first draw of 1 leaves {0, 2}, and another 1 is drawn again. For
    // {1, 2} the count is 2, so the first draw can only give 1 and the second, from an empty
    // range, gives 2.
    do {
      kind = Random::Range(freeToSpawnPowerups.front(), n);
    } while (!Contains(freeToSpawnPowerups, kind));

    if (kind < static_cast<int>(powerups.size()) && powerups[kind])
      world().Place(powerups[kind], {0, minimalSpawnY + kPickupLift, 0});
    else
      log::Error("the power-up manager has no pickup for power-up " + std::to_string(kind));
    if (kind == kShield) log::Info("Shield Instantiates");

    std::erase(freeToSpawnPowerups, kind);
    log::Info("Removed - " + std::to_string(kind));
    log::Info("Left : ");
    for (int left : freeToSpawnPowerups) log::Info("freeToSpawnPowerups item : " + std::to_string(left));

    // The delay is added to, not replaced, so the gaps widen: draws of 12 and 15 make delays of 12
    // and then 27.
    spawnDelayY += Random::Range(5 * h, 10 * h);
    minimalSpawnY += spawnDelayY;
  }
}

namespace {

// The member pointer picks which of the player's visuals to switch; a missing player, engine or
// visual makes this do nothing.
void SetVisual(const Ref<SceneObject>& player, Ref<SceneObject> PlayerEngine::*visual, bool shown) {
  if (PlayerEngine* chef = ComponentOf<PlayerEngine>(player))
    if (SceneObject* o = (chef->*visual).get()) o->SetActive(shown);
}

}  // namespace

void PowerupManager::StartInvulnerability() {
  invulnerabilityActive = true;
  // Set to the full second even when a window is already running, so overlapping causes extend it
  // rather than add up.
  invulnerabilityTimer = kInvulnerableTime;
}

// No activation resets its timer: a power-up picked up again while on just goes on.
void PowerupManager::ActivateCheeseJet() {
  cheeseJetActive = true;
  // Drops the vertical speed and keeps the horizontal, so the flight does not begin with the speed
  // of a fall or jump.
  if (Body2D* body = ComponentOf<Body2D>(player))
    body->SetVelocity({body->velocity().x, 0});
  SetVisual(player, &PlayerEngine::cheeseJetEquip, true);
  // Clears pickups already placed; once the flight is over, placement starts again from the height
  // reached.
  DestroyAllActivePowerups();
  StartInvulnerability();
  SoundManager::Play(&SoundManager::cheeseJetActiveSound);
}

void PowerupManager::ActivateShield() {
  SetVisual(player, &PlayerEngine::shieldEquip, true);
  StartInvulnerability();
  shieldActive = true;
  SoundManager::Play(&SoundManager::shieldActiveSound);
}

void PowerupManager::ActivateWrench() {
  SetVisual(player, &PlayerEngine::wrenchEquip, true);
  StartInvulnerability();
  wrenchActive = true;
  SoundManager::Play(&SoundManager::wrenchActiveSound);
}

void PowerupManager::DestroyAllActivePowerups() {
  for (const char* tag : {"Shield", "JetCheese", "Wrench"})
    for (SceneObject* pickup : world().FindAllWithTag(tag)) pickup->Destroy();
}

void PowerupManager::CheeseJetFinishedFlight() {
  // Ending a flight at y 57.6 sets this to 57, which the player is already above, so the height
  // check later in the same physics step can start a new pass.
  if (player) minimalSpawnY = ToIntTowardZero(player->position().y);
  cheeseJetActive = false;
}

void PowerupManager::RecieveWinningPlatformY(int winPlatformY) {
  WinningPlatformY = winPlatformY + kWinningHeightAbovePlatform;
}

void PowerupManager::RunTimedPowerup(bool& active, float& timer, float fullTime,
                                     Ref<SceneObject> PlayerEngine::*visual) {
  if (!active) return;
  // The jet flight holds the other power-ups' time.
  if (!cheeseJetActive) timer -= world().time().fixedDeltaTime;
  // Flips the visual on each physics step. This goes on during a jet flight too, although the
  // timer is held then.
  if (timer < kBlinkTime) {
    if (PlayerEngine* chef = ComponentOf<PlayerEngine>(player))
      if (SceneObject* o = (chef->*visual).get()) o->SetActive(!o->activeSelf());
  }
  if (timer < 0) {
    // Blinking can leave the visual in either state, so it is hidden explicitly.
    SetVisual(player, visual, false);
    // Refilled here because activation does not set the timer; the next pickup depends on finding
    // it full.
    timer = fullTime;
    active = false;
    StartInvulnerability();
    SoundManager::Play(&SoundManager::powerupAboutToEndSound);
  }
}

void PowerupManager::OnPhysicsStep() {
  const float dt = world().time().fixedDeltaTime;
  // Shield and wrench run before the jet, so the step that ends a flight still holds their time.
  RunTimedPowerup(shieldActive, shieldTimer, kShieldTime, &PlayerEngine::shieldEquip);
  RunTimedPowerup(wrenchActive, wrenchTimer, kWrenchTime, &PlayerEngine::wrenchEquip);
  // Counted after the wrench's own update, so the step in which it runs out is included.
  if (!wrenchActive) ++wrenchFreeSteps;

  if (cheeseJetActive) {
    jetCheeseTimer -= dt;
    if (jetCheeseTimer < 0) {
      CheeseJetFinishedFlight();
      SetVisual(player, &PlayerEngine::cheeseJetEquip, false);
      jetCheeseTimer = kJetTime;
      cheeseJetActive = false;
      StartInvulnerability();
      SoundManager::Play(&SoundManager::powerupAboutToEndSound);
    }
  }

  // Comes after the power-ups, so a window opened by one of them ending loses this step's time at
  // once.
  if (invulnerabilityActive) {
    invulnerabilityTimer -= dt;
    if (invulnerabilityTimer < 0) {
      invulnerabilityTimer = kInvulnerableTime;
      invulnerabilityActive = false;
    }
  }

  // The timers above run even without a player; only the height checks need one.
  const SceneObject* chef = player.get();
  if (!chef) return;
  if (!playerWon && chef->position().y > static_cast<float>(minimalSpawnY) && !cheeseJetActive) GeneratePowerups();

  // The latch lets this happen once per manager, however long the player stays above the winning
  // height.
  if (chef->position().y > static_cast<float>(WinningPlatformY) && !playerReachedWinYOnce) {
    // A flight past the top ends here, without the end sound or the invulnerability window.
    playerReachedWinYOnce = true;
    cheeseJetActive = false;
    SetVisual(player, &PlayerEngine::cheeseJetEquip, false);
    if (PlayerEngine* engine = ComponentOf<PlayerEngine>(player)) engine->playerReachedWinningPlatform();
  }
}

}  // namespace bv
