#include "player/ChefScene.h"

#include "ads/Rewarded.h"
#include "level/ObstacleEngine.h"
#include "presentation/ComfortSettings.h"

#include <cmath>

namespace bv {
namespace {

using testing::ChefScene;
using testing::kPickupTags;
using testing::SpeedProbe;

class PlayerEngineTest : public ChefScene {};

TEST_F(PlayerEngineTest, CreationDressesTheChefInTheSavedSkin) {
  Start({.skin = 3});
  EXPECT_EQ(Find("playerPivoted")->GetComponent<SpriteRenderer>()->sprite, "ChefGreen");
  EXPECT_EQ(animator->GetInteger("Skin"), 3);
}

// Every bounce starts from a standstill, so the speed right after the impulse is the impulse
// itself (the chef weighs 1), however fast the chef came down.
struct BounceCase {
  const char* name;
  float dropHeight;         // above the platform
  float speedAtRelease;     // vertical
  const char* platformTag;  // what the chef lands on
  bool topReachedBefore;    // the chef already climbed past the winning height
  float impulse;
};

class BounceTest : public ChefScene, public ::testing::WithParamInterface<BounceCase> {};

TEST_P(BounceTest, EveryBounceStartsFromRestWithTheSameImpulse) {
  const BounceCase& c = GetParam();
  Start();
  Release();
  if (c.topReachedBefore) engine().playerReachedWinningPlatform();
  PutTrigger("landing", c.platformTag, {0, -2, 0});
  Throw({0, -2 + c.dropHeight, 0}, {0, c.speedAtRelease});
  SpeedProbe& probe = Probe();

  ASSERT_TRUE(RunUntil([&] { return Played("jumpSound") > 0 || engine().playerWon; }, 300));
  Frames(2);
  ASSERT_FALSE(probe.vy.empty());
  EXPECT_FLOAT_EQ(*std::max_element(probe.vy.begin(), probe.vy.end()), c.impulse);
}

INSTANTIATE_TEST_SUITE_P(
    Landings, BounceTest,
    ::testing::Values(BounceCase{"SlowFall", 1.5f, 0, "Platforms", false, 13.5f},
                      BounceCase{"FastFall", 3, -15, "Platforms", false, 13.5f},
                      BounceCase{"AfterTheTopWasReached", 1.5f, 0, "Platforms", true, 8},
                      BounceCase{"OnTheWinningPlatform", 1.5f, 0, "WinPlatform", false, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerEngineTest, APlatformIsPassedWhileRisingAndLandedOnWhileFalling) {
  Start();
  Release();
  PutTrigger("platform", "Platforms", {0, 2, 0});
  Throw({0, 0, 0}, {0, 12});  // rises to about 3.7, clear through the platform

  ASSERT_TRUE(RunUntil([&] { return body().velocity().y < 0; }));
  EXPECT_GT(chef->position().y, 2.15f + 0.5f);
  EXPECT_EQ(Played("jumpSound"), 0);

  // On the way down it is the same platform, entered again, that the chef bounces from.
  ASSERT_TRUE(RunUntil([&] { return Played("jumpSound") == 1; }, 200));
  Frames(2);
  EXPECT_GT(body().velocity().y, 12.f);
  EXPECT_GT(chef->position().y, 1.5f);
}

TEST_F(PlayerEngineTest, TheWinningPlatformEndsTheLevelOnce) {
  Start();
  Release();
  SceneObject& top = PutTrigger("winningPlatform", "WinPlatform", {0, -2, 0});
  SceneObject& flags = world().CreateObject("flags", &top);
  flags.SetActive(false);
  Throw({0, -0.5f, 0}, {0, 0});

  // Bounces on it twice: the level ends at the first landing only.
  ASSERT_TRUE(RunUntil([&] { return engine().playerWon; }, 200));
  EXPECT_TRUE(flags.activeSelf());
  EXPECT_FALSE(Shown("gamePlayScreen"));
  EXPECT_TRUE(powerups().playerWon);
  ASSERT_TRUE(RunUntil([&] { return body().velocity().y < 0; }));
  ASSERT_TRUE(RunUntil([&] { return body().velocity().y > 0; }));
  EXPECT_EQ(Played("levelWonSound"), 1);
  EXPECT_FLOAT_EQ(engine().jumpForce, 8);
}

// An obstacle is met rising or falling, with or without the Shield or the short invulnerability.
struct ObstacleCase {
  const char* name;
  bool falling;
  bool shield;
  bool invulnerable;
  bool won;  // the winning platform was reached earlier in the run
  bool reviveOffered;
  bool knockedAway;
};

class ObstacleTest : public ChefScene, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(ObstacleTest, AnObstacleCountsOnlyWhenFallingOntoIt) {
  const ObstacleCase& c = GetParam();
  Start();
  Release();
  SceneObject& obstacle = PutTrigger("obstacle", "Obstacle", {0, 1, 0}, {0.5f, 0.5f});
  obstacle.AddComponent<ObstacleEngine>();
  PowerupManager::shieldActive = c.shield;
  PowerupManager::invulnerabilityActive = c.invulnerable;
  engine().playerWon = c.won;
  if (c.falling)
    Throw({0, 2.2f, 0}, {0, 0});
  else
    Throw({0, -0.5f, 0}, {0, 8});

  // Long enough to meet it and, for the shield, to see it start falling away; short enough for
  // the invulnerability window (1 s) to last and for the chef to stay in view.
  Frames(30);
  EXPECT_EQ(Shown("obstacleReviveScreen"), c.reviveOffered);
  EXPECT_EQ(Played("deathSound"), c.reviveOffered ? 1 : 0);
  EXPECT_EQ(world().timeScale(), c.reviveOffered ? 0.f : 1.f);
  EXPECT_EQ(Played("obstacleDestroyedSound"), c.knockedAway ? 1 : 0);
  EXPECT_EQ(obstacle.position().y < 0.99f, c.knockedAway);
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, ObstacleTest,
    ::testing::Values(ObstacleCase{"Rising", false, false, false, false, false, false},
                      ObstacleCase{"RisingWithShield", false, true, false, false, false, false},
                      ObstacleCase{"Falling", true, false, false, false, true, false},
                      ObstacleCase{"FallingWithShield", true, true, false, false, false, true},
                      ObstacleCase{"FallingWhileInvulnerable", true, false, true, false, false, false},
                      ObstacleCase{"FallingWithShieldWhileInvulnerable", true, true, true, false, false, true},
                      ObstacleCase{"FallingAfterTheLevelWasWon", true, false, false, true, false, false},
                      ObstacleCase{"FallingWithShieldAfterTheLevelWasWon", true, true, false, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A pickup is paid with a key when there is one, else offered for an ad; it goes either way.
struct PickupCase {
  int kind;  // 0 CheeseJet, 1 Shield, 2 Wrench
  int keys;
};

class PickupTest : public ChefScene, public ::testing::WithParamInterface<PickupCase> {
 protected:
  static bool Active(int kind) {
    return kind == 0 ? PowerupManager::cheeseJetActive : kind == 1 ? PowerupManager::shieldActive
                                                                   : PowerupManager::wrenchActive;
  }
};

TEST_P(PickupTest, APickupSpendsAKeyOrOpensItsOffer) {
  static constexpr const char* kOffers[3] = {"cheeseJetScreen", "shieldScreen", "wrenchScreen"};
  static constexpr const char* kStartSounds[3] = {"cheeseJetActiveSound", "shieldActiveSound", "wrenchActiveSound"};
  const PickupCase& c = GetParam();
  Start({.keys = c.keys});
  Release();
  Ref<SceneObject> pickup = &PutTrigger("pickup", kPickupTags[c.kind], {0, 1, 0}, {0.6f, 0.6f});
  Throw({0, -0.5f, 0}, {0, 8});  // picked up on the way up

  // Gone at the end of the frame of the contact, paid for or not.
  ASSERT_TRUE(RunUntil([&] { return !pickup; }, 60));
  const bool paid = c.keys > 0;
  EXPECT_EQ(Shown("keyOnScreenDisaply"), paid);
  EXPECT_EQ(Played("keyUsedSound"), paid ? 1 : 0);
  EXPECT_EQ(Played(kStartSounds[c.kind]), paid ? 1 : 0);
  EXPECT_EQ(Active(c.kind), paid);
  EXPECT_EQ(Shown(kOffers[c.kind]), !paid);
  EXPECT_EQ(world().timeScale(), paid ? 1.f : 0.f);
  EXPECT_EQ(SaveSystem::Load().keys, paid ? c.keys - 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Pickups, PickupTest,
                         ::testing::Values(PickupCase{0, 0}, PickupCase{0, 2}, PickupCase{1, 0}, PickupCase{1, 1},
                                           PickupCase{2, 0}, PickupCase{2, 1}),
                         [](const auto& info) {
                           return std::string(kPickupTags[info.param.kind]) + (info.param.keys ? "WithKey" : "NoKey");
                         });

TEST_F(PlayerEngineTest, CheeseCountsRisingAndFalling) {
  Start();
  Release();
  PutTrigger("cheeseAbove", "Cheese", {0, 1.5f, 0}, {0.4f, 0.4f});
  Throw({0, 0, 0}, {0, 8});
  ASSERT_TRUE(RunUntil([&] { return points().duringCheese == 1; }, 60));
  EXPECT_GT(body().velocity().y, 0.f);
  PutTrigger("cheeseBelow", "Cheese", {0, chef->position().y - 1.5f, 0}, {0.4f, 0.4f});
  ASSERT_TRUE(RunUntil([&] { return points().duringCheese == 2; }, 200));
  EXPECT_LT(body().velocity().y, 0.f);
  Frames(1);
  EXPECT_EQ(Played("cheeseCatchSound"), 2);
  EXPECT_EQ(Find("cheeseAbove"), nullptr);
  EXPECT_EQ(Find("cheeseBelow"), nullptr);
}

TEST_F(PlayerEngineTest, TheJetFliesThroughPlatformsAndObstaclesButCatchesCheese) {
  Start();
  Release();
  PowerupManager::cheeseJetActive = true;
  Throw({0, 0, 0}, {0, -10});
  SpeedProbe& probe = Probe();
  for (float y : {2.f, 4.f}) PutTrigger("platform", "Platforms", {0, y, 0});
  PutTrigger("obstacle", "Obstacle", {0, 3, 0}, {0.5f, 0.5f});
  PutTrigger("cheese", "Cheese", {0, 5, 0}, {0.4f, 0.4f});

  ASSERT_TRUE(RunUntil([&] { return chef->position().y > 6; }, 300));
  EXPECT_EQ(Played("jumpSound"), 0);
  EXPECT_FALSE(Shown("obstacleReviveScreen"));
  EXPECT_EQ(points().duringCheese, 1);
  // The thrust holds the speed between a crawl and 6 units per second.
  ASSERT_FALSE(probe.vy.empty());
  EXPECT_FLOAT_EQ(probe.vy.front(), 0.1f);
  for (float vy : probe.vy) {
    EXPECT_GE(vy, 0.1f - 1e-5f);
    EXPECT_LE(vy, 6.f + 1e-5f);
  }
}

TEST_F(PlayerEngineTest, AnimationTriggersFollowTheVerticalSpeedOnceReleased) {
  Start();
  Throw({0, 1, 0}, {0, -1});
  Frames(5);
  EXPECT_EQ(animator->triggerCount(), 0);  // the countdown: no trigger, and no landing allowed
  EXPECT_FALSE(engine().canJump);

  Release();
  body().SetVelocity({0, 8});
  ASSERT_TRUE(RunUntil([&] { return animator->state() == "Jump"; }, 5));
  ASSERT_TRUE(RunUntil([&] { return animator->state() == "Fall"; }, 100));
  EXPECT_TRUE(engine().canJump);
  Frames(10);
  EXPECT_EQ(animator->triggerCount(), 2);  // each state fires once, not every frame
}

TEST_F(PlayerEngineTest, TheBlockersRideAtTheChefsHeight) {
  Start();
  Release();
  Throw({0.5f, 3, 0}, {0, 0});
  Frames(20);
  // Moved before the world steps, so they trail the chef by one step.
  EXPECT_NEAR(blockers->position().y, chef->position().y, 0.25f);
  EXPECT_FLOAT_EQ(blockers->position().x, 5);
}

// Steering works from the start, before the countdown is over.
class SteeringTest : public ChefScene {
 protected:
  void SetUp() override {
    ChefScene::SetUp();
    Start();
  }
};

TEST_F(SteeringTest, AStillFingerSlowsTheChefToAStopAndLiftingStopsItAtOnce) {
  driver().PointerDown({400, 800});
  Frames(1);
  driver().PointerMove({700, 800});
  Frames(2);  // the frame that reads the move, and the physics step after it
  const float start = body().velocity().x;
  EXPECT_FLOAT_EQ(start, 300 * 1.25f * 0.02f);

  Seconds(0.25);
  EXPECT_GT(body().velocity().x, 0.2f * start);  // still going
  Seconds(0.75);
  EXPECT_LT(body().velocity().x, 0.03f * start);  // all but stopped after a second
  EXPECT_GT(body().velocity().x, 0.f);

  driver().PointerMove({900, 800});
  Frames(2);
  ASSERT_GT(body().velocity().x, 0.f);
  driver().PointerUp();
  Frames(1);  // this frame's physics step ran before the release was read
  EXPECT_FALSE(engine().isMoving);
  Frames(1);
  EXPECT_EQ(body().velocity().x, 0.f);
}

// The steering sensitivity scales the chef's answer to the same finger.
TEST_F(ChefScene, TheSteeringSensitivityScalesTheChefsSpeed) {
  for (auto [cycles, factor] : {std::pair{0, 1.f}, {1, 1.25f}, {3, 2.f}, {4, 0.5f}}) {
    Start();  // a fresh process state: the game's own feel
    ComfortSettings settings;
    for (int i = 0; i < cycles; ++i) settings.CycleSteeringSensitivity();
    driver().PointerDown({400, 800});
    Frames(1);
    driver().PointerMove({700, 800});
    Frames(2);
    EXPECT_FLOAT_EQ(body().velocity().x, 300 * 1.25f * 0.02f * factor) << cycles;
  }
}

TEST_F(SteeringTest, TheChefFacesTheWayTheFingerMoves) {
  driver().PointerDown({500, 800});
  Frames(1);
  EXPECT_EQ(chef->localScale(), Vec3(0.6f, 0.6f, 0));  // the finger has not moved
  driver().PointerMove({300, 800});
  Frames(1);
  EXPECT_EQ(chef->localScale(), Vec3(-0.6f, 0.6f, 0));
  Seconds(0.5);  // resting: the lagging position is still to the right of the finger
  EXPECT_EQ(chef->localScale(), Vec3(-0.6f, 0.6f, 0));
  driver().PointerMove({650, 800});
  Frames(1);
  EXPECT_EQ(chef->localScale(), Vec3(0.6f, 0.6f, 0));
  driver().PointerUp();
  Frames(3);
  EXPECT_EQ(chef->localScale(), Vec3(0.6f, 0.6f, 0));
}

TEST_F(SteeringTest, NothingSteersOrFallsWhileThePauseLasts) {
  world().SetTimeScale(0);
  Release();
  Throw({0, -20, 0}, {0, 0});  // far below the fall line
  driver().PointerDown({500, 800});
  Frames(1);
  driver().PointerMove({100, 800});
  Frames(10);
  EXPECT_FALSE(engine().isMoving);
  EXPECT_EQ(engine().offset, 0.f);
  EXPECT_EQ(chef->localScale(), Vec3(0.6f, 0.6f, 0));
  EXPECT_FALSE(Shown("fallingReviveScreen"));
  EXPECT_EQ(engine().numberOfFalls, 0);

  world().SetTimeScale(1);
  Frames(2);
  EXPECT_TRUE(Shown("fallingReviveScreen"));
}

TEST_F(PlayerEngineTest, TheFirstFallOffersARevivalAndTheSecondEndsTheRun) {
  Start();
  Release();
  ASSERT_TRUE(RunUntil([&] { return Shown("fallingReviveScreen"); }, 200));
  EXPECT_LT(chef->position().y, camera->position().y - 4);
  EXPECT_EQ(engine().numberOfFalls, 1);
  EXPECT_EQ(world().timeScale(), 0.f);
  EXPECT_EQ(Played("deathSound"), 1);

  // The rewarded revival: obstacles near the chef go, those 10 or more above stay.
  chef->SetPosition({1.2f, chef->position().y, 0});
  const float fellTo = chef->position().y;
  for (float above : {-1.f, 0.f, 9.9f, 10.f, 14.f})
    PutTrigger("obstacle" + std::to_string(above), "Obstacle", {-2, fellTo + above, 0}, {0.5f, 0.5f});
  SpeedProbe& probe = Probe();
  const float cameraY = camera->position().y;
  flow().RevivePlayer();
  EXPECT_FLOAT_EQ(chef->position().y, fellTo + 0.6f);
  SceneObject* safe = Find("SafePlatform");
  ASSERT_NE(safe, nullptr);
  EXPECT_EQ(safe->position(), Vec3(0, fellTo + 0.6f, 0));

  Frames(2);
  EXPECT_FLOAT_EQ(camera->position().y, cameraY);  // the lift stays below the highest point
  std::vector<float> left;
  for (SceneObject* o : Tagged("Obstacle")) left.push_back(o->position().y - fellTo);
  EXPECT_EQ(left.size(), 2u);
  for (float above : left) EXPECT_GE(above, 10.f - 1e-4f);
  ASSERT_FALSE(probe.vy.empty());
  EXPECT_FLOAT_EQ(probe.vy.front(), 13.5f);  // bounced off the safe platform at the next step

  // Without the safe platform under it, the chef falls out of view again.
  safe->Destroy();
  ASSERT_TRUE(RunUntil([&] { return Shown("gameOverScreen"); }, 300));
  EXPECT_EQ(Played("deathSound"), 1);  // no second offer
  EXPECT_EQ(engine().numberOfFalls, 1);
}

}  // namespace
}  // namespace bv
