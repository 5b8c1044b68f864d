/*
 * Checks how cheese, keys, level and distance move between the save record, the running counters
 * and the labels. A test fills a record, starts the scene with it, calls the point system as the
 * game would, and then reads the saved record and the label texts back. Some counts live in the
 * run first and reach the record later, so the order of calls matters: run values are fetched at
 * the start, and the game-over credit comes before the triple reward.
 */
#include "progress/ProgressScene.h"

#include <algorithm>
#include <cmath>

namespace bv::testing {
namespace {

using PointSystemTest = ProgressSceneTest;

TEST_F(PointSystemTest, KeyPurchaseNeedsTwoHundredFiftyCheese) {
  struct Case {
    int cheese;
    bool bought;
  };
  // One case on each side of the price: 250 pays exactly and leaves 0, while 249 is one short and
  // opens the error screen.
  for (const Case c : {Case{250, true}, Case{249, false}}) {
    SCOPED_TRACE(c.cheese);
    SaveData record;
    record.totalCheese = c.cheese;
    record.keys = 2;
    Start(record);
    texts->RefreshShop();  // the shop is open

    points->AddKeyWithCheese();

    SaveData expected = record;
    if (c.bought) {
      expected.totalCheese = 0;
      expected.keys = 3;
    }
    // Compares the whole record, so a purchase that touched another field would fail too.
    EXPECT_EQ(SaveSystem::Load(), expected);
    EXPECT_EQ(errorScreen->activeSelf(), !c.bought);
    EXPECT_EQ(Played("Buy"), c.bought ? 1 : 0);
    EXPECT_EQ(shopCheese->text(), CheeseText(expected.totalCheese));
    EXPECT_EQ(shopKeys->text(), KeysText(expected.keys));
  }
}

TEST_F(PointSystemTest, TheShopsKeyButtonReachesTheKeyPurchaseByName) {
  SaveData record;
  record.totalCheese = 300;
  Start(record);

  const auto* buyKey = points->FindOperation("AddKeyWithCheese");
  ASSERT_NE(buyKey, nullptr);
  (*buyKey)();

  EXPECT_EQ(SaveSystem::Load().keys, 1);
  // 300 less the price of 250.
  EXPECT_EQ(SaveSystem::Load().totalCheese, 50);
}

TEST_F(PointSystemTest, AKeySpentOnAPowerupShowsAtOnce) {
  SaveData record;
  record.keys = 1;
  Start(record);
  points->FetchDuringKeysOnLevelStart();
  points->RefreshGameplayUI();
  ASSERT_EQ(runKeys->text(), "1");

  // No refresh is called after this; the label has to drop to 0 through the spending itself.
  EXPECT_TRUE(points->CheckIfEnoughKeysForPowerup());
  EXPECT_EQ(SaveSystem::Load().keys, 0);
  EXPECT_EQ(runKeys->text(), "0");

  // The next power-up finds no key and changes nothing.
  SaveData before = SaveSystem::Load();
  EXPECT_FALSE(points->CheckIfEnoughKeysForPowerup());
  EXPECT_EQ(SaveSystem::Load(), before);
  // A refresh after the refusal shows that the run's own key count did not slip below zero either.
  points->RefreshGameplayUI();
  EXPECT_EQ(runKeys->text(), "0");
}

// From a height of 40, 10.7 counts as 10 and gives (40 - 10) / 2 = 15; 39.5 counts as 39 and gives
// 1 / 2 = 0; 45 would give -2 and shows 0; -3.5 gives 43 / 2 = 21.
TEST_F(PointSystemTest, DistanceIsHalfTheHeightLeftAndNeverNegative) {
  Start(SaveData{});
  points->FetchDuringHeightOnLevelStart(40);
  EXPECT_NE(std::find(infoLines.begin(), infoLines.end(), "level height40"), infoLines.end());

  struct Case {
    float chefHeight;
    const char* shown;
  };
  // Both the height and the halving truncate toward zero: -3.5 counts as -3, (40 - 41) / 2 as 0.
  for (const Case c : {Case{10.7f, "15"}, Case{39.5f, "0"}, Case{41, "0"}, Case{45, "0"}, Case{-3.5f, "21"}}) {
    SCOPED_TRACE(c.chefHeight);
    chef->SetPosition({0, c.chefHeight, 0});
    // The label follows the chef on a frame, not when the position is set.
    driver().Advance(1);
    EXPECT_EQ(runDistance->text(), c.shown);
  }
}

TEST_F(PointSystemTest, RunStartShowsTheSavedLevelAndKeys) {
  SaveData record;
  record.currentLevel = 12;
  record.keys = 3;
  Start(record);

  points->FetchDuringLevelOnLevelStart();
  points->FetchDuringKeysOnLevelStart();
  points->RefreshGameplayUI();

  EXPECT_EQ(runLevel->text(), "12");
  EXPECT_EQ(runKeys->text(), "3");
  EXPECT_EQ(runCheese->text(), "0");
}

TEST_F(PointSystemTest, TripleRewardCreditsTwiceMoreAfterTheGameOverCredit) {
  SaveData record;
  record.totalCheese = 100;
  Start(record);
  for (int i = 0; i < 7; ++i) points->CheeseCaught();
  EXPECT_EQ(runCheese->text(), "7");

  points->GameOverPointsCalculations();
  EXPECT_EQ(SaveSystem::Load().totalCheese, 107);
  EXPECT_EQ(gameOverCheese->text(), "7");

  // The game-over credit has already paid 7, so tripling adds only the other 14: 107 + 14 = 121,
  // while the label shows the full 21.
  points->PointSystemTriplePoints();
  EXPECT_EQ(gameOverCheese->text(), "21");
  EXPECT_EQ(SaveSystem::Load().totalCheese, 121);
  // The counter now holds the extra part, twice 7, and not the total on the label.
  EXPECT_EQ(points->duringCheese, 14);
}

TEST_F(PointSystemTest, CompletedLevelIsSavedAtOnceAndShownASecondLater) {
  SaveData record;
  record.currentLevel = 3;
  Start(record);

  // The record moves to 4 at once while the label stays at 3, so the two differ on purpose for a
  // second.
  points->LevelComplete();
  EXPECT_EQ(SaveSystem::Load().currentLevel, 4);
  EXPECT_EQ(levelCompleteLevel->text(), "3");

  driver().Advance(3);  // 0.75 s of game time
  EXPECT_EQ(levelCompleteLevel->text(), "3");
  EXPECT_EQ(LevelUpsPlayed(), 0);

  driver().Advance(1);  // 1 s
  EXPECT_EQ(levelCompleteLevel->text(), "4");
  EXPECT_EQ(LevelUpsPlayed(), 1);
  EXPECT_EQ(SaveSystem::Load().currentLevel, 4);  // advanced once only
}

// The record's counters have no limit; at the end of 32 bits they wrap, as its peers compute.
TEST_F(PointSystemTest, CountersWrapAtThirtyTwoBits) {
  SaveData record;
  record.currentLevel = INT32_MAX;
  record.totalCheese = INT32_MAX - 5;
  record.keys = INT32_MAX;
  Start(record);
  for (int i = 0; i < 7; ++i) points->CheeseCaught();

  points->LevelComplete();
  points->GameOverPointsCalculations();
  SaveData saved = SaveSystem::Load();
  EXPECT_EQ(saved.currentLevel, INT32_MIN);
  // INT32_MAX - 5 + 7 is two past the largest value: the first step past it is INT32_MIN, the
  // second INT32_MIN + 1.
  EXPECT_EQ(saved.totalCheese, INT32_MIN + 1);
  points->AddKeyWithCheese();  // INT32_MIN + 1 is under the price: nothing bought
  SaveSystem::Save([] {
    SaveData rich;
    rich.totalCheese = INT32_MAX;
    rich.keys = INT32_MAX;
    return rich;
  }());
  points->AddKeyWithCheese();
  // The balance covers the price this time, so the key is added and INT32_MAX + 1 wraps.
  EXPECT_EQ(SaveSystem::Load().keys, INT32_MIN);

  points->duringCheese = INT32_MAX;
  points->PointSystemTriplePoints();
  EXPECT_EQ(points->duringCheese, -2);  // 2 x (2^31 - 1) wraps
}

// A chef whose position went bad (NaN after a physics blow-up) shows a distance, never UB.
TEST_F(PointSystemTest, ABadChefPositionShowsAPlainDistance) {
  Start(SaveData{});
  points->FetchDuringHeightOnLevelStart(40);
  // NaN counts as height 0, so (40 - 0) / 2 = 20. Infinity and 3e9 do not fit an int, and
  // converting them directly would be undefined; they count as far above the level and show 0.
  const std::pair<float, const char*> cases[] = {{std::nanf(""), "20"}, {INFINITY, "0"}, {3e9f, "0"}};
  for (auto [bad, shown] : cases) {
    chef->SetPosition({0, bad, 0});
    driver().Advance(1);
    EXPECT_EQ(runDistance->text(), shown) << bad;
  }
}

TEST_F(PointSystemTest, CheeseRewardAddsTwoHundredAndRefreshesTheShop) {
  SaveData record;
  record.totalCheese = 40;
  Start(record);

  points->RewardRewardedCheese();

  // The reward uses the same sound as a purchase, and plays it once.
  EXPECT_EQ(SaveSystem::Load().totalCheese, 240);
  EXPECT_EQ(shopCheese->text(), CheeseText(240));
  EXPECT_EQ(Played("Buy"), 1);
}

TEST_F(PointSystemTest, LevelQueriesReadTheFileNotTheFirstFrameRecord) {
  Start(SaveData{});
  // The file changes after the scene has started, so an answer from a record kept since then would
  // give the old level.
  SaveData changed = SaveSystem::Load();
  changed.currentLevel = 5;
  changed.perLevelPlatformMultiplier = 4;
  SaveSystem::Save(changed);

  EXPECT_EQ(points->ReturnCurrentLevel(), 5);
  EXPECT_EQ(points->ReturnPerLevelPlatformMultiplier(), 4);
}

}  // namespace
}  // namespace bv::testing
