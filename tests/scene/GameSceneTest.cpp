#include "support/GameSceneFixture.h"

#include "level/LevelSpawner.h"
#include "persist/SaveData.h"
#include "persist/SaveSystem.h"
#include "platform/ads/AdSdk.h"
#include "platform/physics/Body2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiEventSystem.h"
#include "player/PlayerEngine.h"
#include "progress/PowerupManager.h"

#include <climits>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bv {
namespace {

using testing::GameSceneFixture;

class GameSceneTest : public GameSceneFixture {};

// The stove edge drawn at the bottom of the view is what kills: its top is the fall line at any
// height the camera has climbed to, and a chef whose centre sinks past it is lost, not before.
TEST_F(GameSceneTest, TheStoveEdgeTopIsTheFallLine) {
  SceneObject& camera = *Find("Main Camera");
  const SceneObject& strip = *Find("fallLineStrip");
  const float stripHeight = strip.GetComponent<SpriteRenderer>()->size.y * strip.lossyScale().y;
  for (float y : {2.5f, 40.f, 313.75f}) {
    camera.SetPosition({camera.position().x, y, camera.position().z});
    EXPECT_FLOAT_EQ(strip.position().y + stripHeight / 2, y - PlayerEngine::kFallLine) << y;
    EXPECT_FLOAT_EQ(strip.position().y - stripHeight / 2, y - camera.GetComponent<Camera>()->orthographicSize) << y;
  }
  camera.SetPosition({camera.position().x, 2.5f, camera.position().z});

  Press("startButton");
  Seconds(2.0);
  auto& chef = *Find("player");
  auto& body = *chef.GetComponent<Body2D>();
  body.SetGravityScale(0);
  const float line = camera.position().y - PlayerEngine::kFallLine;
  for (auto [offset, lost] : {std::pair{0.05f, false}, {-0.05f, true}}) {
    chef.SetPosition({0, line + offset, 0});
    body.SetVelocity({0, 0});
    driver->Advance(2);
    EXPECT_EQ(Shown("fallingReviveScreen") || Shown("gameOverScreen"), lost) << offset;
  }
}

// Every button of every screen, in every state the scene builds (the shop's four per slot, the
// offers' hidden ones), is a fingertip wide at the smallest window, 540 × 960 (48 pixels there,
// 96 of the 1080 × 1920 layout), and lies on screen above the banner along the bottom.
TEST_F(GameSceneTest, EveryButtonIsFingertipSizedAndClearOfTheBanner) {
  constexpr float kFingertip = 48 * 1080.f / 540;
  int buttons = 0;
  for (const auto& o : world->objects()) {
    if (!o->GetComponent<UiButton>()) continue;
    ++buttons;
    const UiRect& rect = *o->GetComponent<UiRect>();
    const Vec3 scale = o->lossyScale();
    const Vec2 size{rect.size.x * std::fabs(scale.x), rect.size.y * std::fabs(scale.y)};
    const Vec2 c = rect.center();
    EXPECT_GE(std::min(size.x, size.y), kFingertip) << o->name();
    EXPECT_GE(c.x - size.x / 2, 0) << o->name();
    EXPECT_LE(c.x + size.x / 2, 1080) << o->name();
    EXPECT_GE(c.y - size.y / 2, kBannerHeight) << o->name();
    EXPECT_LE(c.y + size.y / 2, 1920) << o->name();
  }
  EXPECT_GT(buttons, 30);  // the scene's buttons were found, not none
}

// A screen that opens over another hides it whole: its panel lets nothing of the one beneath
// through (the menu's title and SHOP button behind the settings).
TEST_F(GameSceneTest, ScreensWithAPanelAreOpaque) {
  for (const auto& o : world->objects()) {
    if (o->parent() || !o->GetComponent<UiRect>()) continue;
    if (const auto* panel = o->GetComponent<UiImage>(); panel && panel->sprite == "Panel") {
      EXPECT_EQ(panel->color.a, 1) << o->name();
    }
  }
}

// Left alone from the press of START, the chef bounces before anything can end the run, whatever
// course the level and the seed build: through the countdown it stands on a deck drawn under its
// shoes, and when the countdown lets it go it bounces from that deck, not from one further down.
class FirstBounce : public GameSceneFixture, public ::testing::WithParamInterface<int> {
 protected:
  void BeforeLoad() override {
    SaveData record;
    record.currentLevel = GetParam();
    record.firstGameLaunch = false;
    SaveSystem::Save(record);
  }
  std::uint64_t Seed() const override { return seed; }

  // Whether a deck's picture is drawn across x with its top at height y.
  static bool DrawnWithTopAt(const SceneObject& deck, float x, float y) {
    const auto* look = deck.GetComponent<SpriteRenderer>();
    if (!look || !deck.activeInHierarchy()) return false;
    const Vec3 scale = deck.lossyScale();
    return std::fabs(deck.position().x - x) <= look->size.x * std::fabs(scale.x) / 2 &&
           std::fabs(deck.position().y + look->size.y * std::fabs(scale.y) / 2 - y) < 0.02f;
  }

  std::uint64_t seed = 1;
};

TEST_P(FirstBounce, NoRunIsLostBeforeTheChefsFirstBounce) {
  std::vector<std::uint64_t> lost, fellPastItsDeck, standingOnNothing;
  for (seed = 1; seed <= 40; ++seed) {
    TearDown();
    sounds.clear();
    SetUp();
    Press("startButton");
    Seconds(1);  // well inside the countdown
    const SceneObject& chef = *Find("player");
    // The chef is painted into the square as wide as its picture, its shoes at the bottom.
    const float shoes = chef.position().y - Get<SpriteRenderer>("playerPivoted").size.x / 2;
    const std::vector<SceneObject*> decks = world->FindAllWithTag("Platforms");
    if (std::none_of(decks.begin(), decks.end(),
                     [&](const SceneObject* d) { return DrawnWithTopAt(*d, chef.position().x, shoes); }))
      standingOnNothing.push_back(seed);

    const float stood = chef.position().y;
    float lowest = stood;
    bool bounced = false, over = false;
    for (int frame = 0; frame < 240 && !bounced && !over; ++frame) {
      driver->Advance(1);
      lowest = std::min(lowest, chef.position().y);
      bounced = Count("jumpSound") > 0;
      over = Shown("fallingReviveScreen") || Shown("obstacleReviveScreen") || Shown("gameOverScreen");
    }
    if (!bounced) lost.push_back(seed);
    // Every bounce sinks the chef a little into its deck; the next deck down is 2 units below.
    if (stood - lowest > 1) fellPastItsDeck.push_back(seed);
  }
  EXPECT_THAT(lost, ::testing::IsEmpty()) << "level " << GetParam();
  EXPECT_THAT(fellPastItsDeck, ::testing::IsEmpty()) << "level " << GetParam();
  EXPECT_THAT(standingOnNothing, ::testing::IsEmpty()) << "level " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstBounce, ::testing::Values(1, 10, 40, 100));

// A level and multiplier at the ends of the 32-bit range, as a record written with `save write`,
// a script's save line, a shared recording or a document of an older build may hold them. The
// count, level x multiplier + 20, wraps to 32 bits, and twice a count below -2^30 wraps again to
// a level height of about 2^31, which the cheese spawner would fill memory on the way up to.
// Every launch builds a course of 0 to 50,000 platforms, with the cheese and pickups along it,
// and plays; the record keeps its numbers.
struct StoredRecord {
  const char* name;
  int level, multiplier;
  int platforms;
};

class StoredRecordLaunch : public GameSceneFixture, public ::testing::WithParamInterface<StoredRecord> {
 protected:
  void BeforeLoad() override {
    SaveData record;
    record.currentLevel = GetParam().level;
    record.perLevelPlatformMultiplier = GetParam().multiplier;
    record.firstGameLaunch = false;
    SaveSystem::Save(record);
  }
};

TEST_P(StoredRecordLaunch, BuildsABoundedCourseAndPlays) {
  const int platforms = GetParam().platforms;
  const int height = 2 * platforms;
  EXPECT_EQ(Get<LevelSpawner>("LevelSpawner").ReturnPlatformSpawnAmount(), platforms);
  EXPECT_EQ(PowerupManager::levelHeight, height);
  const std::vector<SceneObject*> cheese = world->FindAllWithTag("Cheese");
  EXPECT_LE(cheese.size(), static_cast<std::size_t>(height / 4));  // at least 4 units apart
  for (const SceneObject* piece : cheese) EXPECT_LT(piece->position().y, static_cast<float>(height));

  Press("startButton");
  Seconds(3);
  for (const char* tag : {"Shield", "JetCheese", "Wrench"})
    for (const SceneObject* pickup : world->FindAllWithTag(tag)) EXPECT_LT(pickup->position().y, static_cast<float>(height));
  EXPECT_EQ(SaveSystem::Load().currentLevel, GetParam().level);
  EXPECT_EQ(SaveSystem::Load().perLevelPlatformMultiplier, GetParam().multiplier);
}

INSTANTIATE_TEST_SUITE_P(
    EndsOf32Bits, StoredRecordLaunch,
    ::testing::Values(StoredRecord{"OneTimesMinus1073741845", 1, -1'073'741'845, 0},
                      StoredRecord{"OneTimesMinus2000000000", 1, -2'000'000'000, 0},
                      StoredRecord{"Level800000000TimesThree", 800'000'000, 3, 0},
                      StoredRecord{"TwoTimes1100000000", 2, 1'100'000'000, 0},
                      StoredRecord{"MaxTimesOne", INT_MAX, 1, 0},
                      StoredRecord{"MaxTimesMinusOne", INT_MAX, -1, 0},
                      StoredRecord{"MinTimesMax", INT_MIN, INT_MAX, 0},
                      StoredRecord{"MinTimesMin", INT_MIN, INT_MIN, 20},
                      StoredRecord{"MaxTimesMax", INT_MAX, INT_MAX, 21},
                      StoredRecord{"LevelZero", 0, 3, 20},
                      StoredRecord{"MultiplierZero", 1, 0, 20},
                      StoredRecord{"NegativeLevel", -5, 3, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// From the keyboard or a gamepad: the first focus key lands on a screen's main action (PLAY on
// the menu, not the settings cog at the top; RESUME on the pause screen), and Start (the pause
// key) pauses a run and resumes it.
TEST_F(GameSceneTest, KeysStartOnTheMainActionAndPauseKeyPausesAndResumes) {
  auto key = [&](bool UiKeys::*which) {
    world->keys().*which = true;
    driver->Advance(1);
    world->keys() = {};
    driver->Advance(1);
  };
  auto focusedName = [&] {
    const SceneObject* f = world->FindComponent<UiEventSystem>()->focused();
    return f ? f->name() : std::string("(none)");
  };
  key(&UiKeys::focusNext);
  EXPECT_EQ(focusedName(), "startButton");

  key(&UiKeys::press);
  Seconds(4.0);  // past the countdown
  ASSERT_EQ(TimeScale(), 1);
  key(&UiKeys::pause);
  EXPECT_TRUE(Shown("gamePlaySettingsScreen"));
  EXPECT_EQ(TimeScale(), 0);
  key(&UiKeys::focusNext);
  EXPECT_EQ(focusedName(), "gamePlaySettingsCloseButton");
  key(&UiKeys::pause);
  EXPECT_FALSE(Shown("gamePlaySettingsScreen"));
  EXPECT_EQ(TimeScale(), 1);
}

}  // namespace
}  // namespace bv
