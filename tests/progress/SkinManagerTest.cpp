/*
 * Checks how the saved skin count, equipped index and cheese balance turn into shop slot buttons,
 * and how buying, equipping and unequipping write back to the save. Each case saves a record
 * through Start, which rebuilds the scene, then acts on the skin manager and compares the reloaded
 * save with the visible buttons. The scene pointers must therefore be used only after Start.
 */
#include "progress/ProgressScene.h"

namespace bv::testing {
namespace {

using SkinManagerTest = ProgressSceneTest;
using States = std::vector<std::string>;

// The count includes the default look, index 0, which has no slot; slot i stands for index i + 1.
// With 3 purchased and index 2 current, slot 0 is owned, slot 1 equipped, slot 2 for sale and slot
// 3 locked.
SaveData Skins(int purchasedSkins, int currentSkinIndex, int cheese = 0) {
  SaveData record;
  record.purchasedSkins = purchasedSkins;
  record.currentSkinIndex = currentSkinIndex;
  record.totalCheese = cheese;
  return record;
}

TEST_F(SkinManagerTest, EachSlotShowsExactlyTheStateTheRecordGivesIt) {
  struct Case {
    int purchased, current;
    States shown;
  };
  const Case cases[] = {
      {1, 0, {"buy", "locked", "locked", "locked"}},  // fresh save
      {3, 2, {"owned", "equipped", "buy", "locked"}},
      {5, 0, {"owned", "owned", "owned", "owned"}},
      {5, 4, {"owned", "owned", "owned", "equipped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "purchased " << c.purchased << ", current " << c.current);
    Start(Skins(c.purchased, c.current));
    skins->RefreshSkinsInShop();
    EXPECT_EQ(SlotStates(), c.shown);
  }
}

TEST_F(SkinManagerTest, BuyingTheNextSkinNeedsItsPriceAndEquipsIt) {
  struct Case {
    int cheese;
    bool bought;
  };
  for (const Case c : {Case{500, true}, Case{499, false}}) {
    SCOPED_TRACE(c.cheese);
    const SaveData record = Skins(1, 0, c.cheese);
    Start(record);
    // Fills the label before the purchase, so the refused case has a known 499 to compare with.
    texts->RefreshShop();
    skins->RefreshSkinsInShop();

    skins->PurchaseSkin(0);

    if (c.bought) {
      // Comparing whole records also catches a purchase that alters an unrelated saved field.
      EXPECT_EQ(SaveSystem::Load(), Skins(2, 1, 0));
      EXPECT_EQ(SlotStates(), (States{"equipped", "buy", "locked", "locked"}));
      EXPECT_EQ(shopCheese->text(), CheeseText(0));
      EXPECT_EQ(Played("Buy"), 1);
      EXPECT_FALSE(errorScreen->activeSelf());
    } else {
      EXPECT_EQ(SaveSystem::Load(), record);
      EXPECT_EQ(SlotStates(), (States{"buy", "locked", "locked", "locked"}));
      EXPECT_EQ(shopCheese->text(), CheeseText(499));
      EXPECT_EQ(Played("Buy"), 0);
      EXPECT_TRUE(errorScreen->activeSelf());
    }
  }
}

TEST_F(SkinManagerTest, TheFourSkinsCostTheirPricesInSlotOrder) {
  struct Case {
    int cheese;
    int bought;
  };
  // 500 + 1250 + 2500 + 5000; one cheese short leaves the last skin in the shop.
  for (const Case c : {Case{9250, 4}, Case{9249, 3}}) {
    SCOPED_TRACE(c.cheese);
    Start(Skins(1, 0, c.cheese));
    for (int slot = 0; slot < 4; ++slot) skins->PurchaseSkin(slot);

    const SaveData saved = SaveSystem::Load();
    EXPECT_EQ(saved.purchasedSkins, 1 + c.bought);
    EXPECT_EQ(saved.currentSkinIndex, c.bought);
    // With 9249, the first three purchases take 4250 and leave 4999, one below the last price, so
    // that balance must survive the refusal.
    EXPECT_EQ(saved.totalCheese, c.bought == 4 ? 0 : 9249 - 4250);
    EXPECT_EQ(errorScreen->activeSelf(), c.bought < 4);
  }
}

TEST_F(SkinManagerTest, UnequippingAfterBuyingAllLeavesEverySlotOwned) {
  Start(Skins(5, 4));
  // The unequip button is bound by name.
  const auto* unequip = skins->FindOperation("UnequipSkin");
  ASSERT_NE(unequip, nullptr);
  (*unequip)();

  EXPECT_EQ(SaveSystem::Load().currentSkinIndex, 0);
  EXPECT_EQ(SlotStates(), (States{"owned", "owned", "owned", "owned"}));
}

TEST_F(SkinManagerTest, EquipThenUnequipGoesBackToTheDefaultLook) {
  Start(Skins(4, 1));

  // The argument is a slot, not a skin index: slot 2 is saved as index 3.
  skins->EquipSkin(2);
  EXPECT_EQ(skins->ReturnCurrentSkinIndex(), 3);
  EXPECT_EQ(SlotStates(), (States{"owned", "owned", "equipped", "buy"}));

  skins->UnequipSkin();
  EXPECT_EQ(skins->ReturnCurrentSkinIndex(), 0);
  EXPECT_EQ(SlotStates(), (States{"owned", "owned", "owned", "buy"}));
}

}  // namespace
}  // namespace bv::testing
