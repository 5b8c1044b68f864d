#include "player/PlayerEngine.h"

#include "game/GameManager.h"
#include "level/ObstacleEngine.h"
#include "platform/audio/SoundSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"
#include "platform/math/IntMath.h"
#include "platform/physics/Body2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/ComfortSettings.h"
#include "presentation/SoundManager.h"
#include "progress/PointSystem.h"
#include "progress/PowerupManager.h"
#include "progress/SkinManager.h"

#include <string>
#include <vector>

namespace bv {
namespace {

// How fast the lagging finger position catches up with the finger, per second.
constexpr float kFingerLag = 4;
// Screen pixels of finger offset to world units per second, with the fixed step.
constexpr float kSteeringSpeed = 1.25f;
// A revive clears the obstacles below this height above the chef.
constexpr float kReviveClearance = 10;
constexpr float kReviveLift = 0.6f;
constexpr float kWinningJumpForce = 8;
constexpr float kJetMinSpeed = 0.1f, kJetMaxSpeed = 6;
constexpr float kScale = 0.6f;

}  // namespace

PlayerEngine::PlayerEngine() : Behaviour(kFrame | kPhysicsStep) {}

void PlayerEngine::OnCreate() {
  rb = object().GetComponent<Body2D>();
  spriteRenderer = ComponentOf<SpriteRenderer>(playerPivoted);

  SkinManager* shop = ComponentOf<SkinManager>(skinManager);
  if (!shop) {
    log::Error("the chef has no skin manager; it keeps the look the scene gave it");
    return;
  }
  const int skin = shop->ReturnCurrentSkinIndex();
  if (skin >= 0 && skin < static_cast<int>(skins.size())) {
    if (spriteRenderer) spriteRenderer->sprite = skins[skin];
  } else {
    log::Error("the chef has no sprite for skin " + std::to_string(skin) + "; add one to its skins");
  }
  // Asked again, as the shop reloads the record each time.
  if (playerAnim) playerAnim->SetInteger("Skin", shop->ReturnCurrentSkinIndex());
}

void PlayerEngine::StartGameUnfreezePlayerRigidbody() {
  if (Body2D* body = rb.get()) body->SetGravityScale(2);
  playerStartedPlay = true;
}

void PlayerEngine::OnFrame() {
  // The engine still calls per-frame steps while the game is paused; the chef must not react.
  if (world().timeScale() == 0) return;

  const Pointer& pointer = world().pointer();
  const float fingerX = pointer.position.x;
  if (pointer.pressedThisFrame) makeShiftPos = fingerX;
  if (pointer.held) {
    isMoving = true;
    offset = fingerX - makeShiftPos;
    makeShiftPos += (fingerX - makeShiftPos) * Clamp01(world().time().deltaTime * kFingerLag);
    // Mirroring the whole chef turns it to face the way the finger moves.
    if (fingerX > makeShiftPos)
      object().SetLocalScale({kScale, kScale, 0});
    else if (fingerX < makeShiftPos)
      object().SetLocalScale({-kScale, kScale, 0});
  } else {
    isMoving = false;
  }

  if (!playerStartedPlay) return;
  const Body2D* body = rb.get();
  const float verticalSpeed = body ? body->velocity().y : 0;
  std::string state = "Jump";
  if (verticalSpeed < 0) {
    canJump = true;
    state = "Fall";
  }
  ChangeAnimationState(state);
}

void PlayerEngine::ChangeAnimationState(const std::string& newState) {
  if (newState == currentState) return;
  if (playerAnim) playerAnim->SetTrigger(newState);
  currentState = newState;
}

// Physics steps stop while the game is paused, and the fall check with them.
void PlayerEngine::OnPhysicsStep() {
  Body2D* body = rb.get();
  if (!body) return;

  if (SceneObject* b = blockers.get()) b->SetPosition({b->position().x, object().position().y, 0});

  // The landing set the vertical speed to 0, so every bounce reaches the same height.
  if (jump) {
    body->AddForce({0, jumpForce}, ForceMode::Impulse);
    jump = false;
  }

  // Set anew every step: lifting the finger stops the chef sideways at once.
  const float sideways =
      isMoving ? offset * kSteeringSpeed * ComfortSettings::SteeringSensitivity() * world().time().fixedDeltaTime : 0;
  body->SetVelocity({sideways, body->velocity().y});

  if (PowerupManager::cheeseJetActive) {
    // Cleared before this step's contacts: the jet flies through platforms and obstacles.
    canJump = false;
    body->AddForce({0, jumpForce / 5}, ForceMode::Impulse);
    const Vec2 v = body->velocity();
    body->SetVelocity({v.x, Clamp(v.y, kJetMinSpeed, kJetMaxSpeed)});
  }

  // A won level stays won: the chef may still drop out of view, the level completes as scheduled.
  const SceneObject* camera = cam.get();
  if (!playerWon && camera && camera->position().y > object().position().y + kFallLine) {
    GameManager* flow = ComponentOf<GameManager>(gameManager);
    if (numberOfFalls != 0) {
      if (flow) flow->GameOver();
    } else {
      numberOfFalls = 1;
      if (flow) flow->ShowFallingReviveOption();
    }
  }
}

void PlayerEngine::OnTriggerEntered(SceneObject& other) {
  // Platforms, obstacles and the winning platform count only while the chef falls.
  if (canJump) {
    if (other.CompareTag("Platforms")) {
      canJump = false;
      if (Body2D* body = rb.get()) body->SetVelocity({body->velocity().x, 0});
      jump = true;
      SoundManager::Play(&SoundManager::jumpSound);
    } else if (other.CompareTag("Obstacle")) {
      if (PowerupManager::shieldActive) {
        if (auto* obstacle = other.GetComponent<ObstacleEngine>()) obstacle->KnockedByShield();
        SoundManager::Play(&SoundManager::obstacleDestroyedSound);
      } else if (!PowerupManager::invulnerabilityActive && !playerWon) {
        if (GameManager* flow = ComponentOf<GameManager>(gameManager)) flow->ShowObstacleReviveOption();
      }
    } else if (other.CompareTag("WinPlatform")) {
      playerReachedWinningPlatform();
      if (!playerWon) {
        playerWon = true;
        PlayerWon();
      }
    }
  }

  // Pickups count while rising too.
  if (other.CompareTag("JetCheese")) {
    CollectPowerup(other, &PowerupManager::ActivateCheeseJet, &GameManager::ShowHideCheeseJetScreen);
  } else if (other.CompareTag("Shield")) {
    CollectPowerup(other, &PowerupManager::ActivateShield, &GameManager::ShowHideShieldScreen);
  } else if (other.CompareTag("Wrench")) {
    CollectPowerup(other, &PowerupManager::ActivateWrench, &GameManager::ShowHideWrenchScreen);
  } else if (other.CompareTag("Cheese")) {
    if (PointSystem* points = ComponentOf<PointSystem>(gameManager)) {
      points->duringCheese = WrapToInt32(std::int64_t{points->duringCheese} + 1);
      points->RefreshGameplayUI();
    }
    other.Destroy();
    SoundManager::Play(&SoundManager::cheeseCatchSound);
  }
}

void PlayerEngine::CollectPowerup(SceneObject& pickup, void (PowerupManager::*activate)(),
                                  void (GameManager::*offer)(bool)) {
  pickup.Destroy();
  PointSystem* points = ComponentOf<PointSystem>(gameManager);
  if (points && points->CheckIfEnoughKeysForPowerup()) {
    SetActive(keyOnScreenDisaply, true);
    SoundManager::Play(&SoundManager::keyUsedSound);
    if (PowerupManager* powerups = ComponentOf<PowerupManager>(powerupManager)) (powerups->*activate)();
  } else if (GameManager* flow = ComponentOf<GameManager>(gameManager)) {
    (flow->*offer)(true);
  }
}

void PlayerEngine::playerReachedWinningPlatform() {
  canJump = false;
  if (Body2D* body = rb.get()) body->SetVelocity({body->velocity().x, 0});
  jump = true;
  jumpForce = kWinningJumpForce;
}

void PlayerEngine::PlayerWon() {
  if (SceneObject* platform = world().FindWithTag("WinPlatform")) {
    const std::vector<SceneObject*> children = platform->children();  // activation may create behaviours
    for (SceneObject* child : children) child->SetActive(true);
  }
  if (GameManager* flow = ComponentOf<GameManager>(gameManager)) flow->LevelCompleteTransition();
  if (PowerupManager* powerups = ComponentOf<PowerupManager>(powerupGeneration)) powerups->playerWon = true;
}

void PlayerEngine::RevivePlayer() {
  const float chefY = object().position().y;
  for (SceneObject* obstacle : world().FindAllWithTag("Obstacle"))
    if (obstacle->position().y < chefY + kReviveClearance) obstacle->Destroy();

  canJump = false;
  if (Body2D* body = rb.get()) body->SetVelocity({body->velocity().x, 0});
  jump = true;  // the bounce follows at the next physics step

  const Vec3 p = object().position();
  const float revivedY = p.y + kReviveLift;
  object().SetPosition({p.x, revivedY, 0});
  if (safePlatform) world().Place(safePlatform, {0, revivedY, 0});
}

void PlayerEngine::EquipCheeseJet(bool equipStatus) { SetActive(cheeseJetEquip, equipStatus); }

void PlayerEngine::EquipShield(bool equipStatus) { SetActive(shieldEquip, equipStatus); }

void PlayerEngine::EquipWrench(bool equipStatus) { SetActive(wrenchEquip, equipStatus); }

}  // namespace bv
