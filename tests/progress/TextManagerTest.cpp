/*
 * Checks that the shop labels combine a fixed icon tag with the cheese and key counts from the
 * save, including after the save changes under a running scene.
 */
#include "progress/ProgressScene.h"

namespace bv::testing {
namespace {

using TextManagerTest = ProgressSceneTest;

TEST_F(TextManagerTest, ShopLabelsShowTheSavedBalanceAfterTheirIcons) {
  SaveData record;
  record.totalCheese = 1234;
  record.keys = 3;
  Start(record);

  texts->RefreshShop();
  EXPECT_EQ(shopCheese->text(), "<sprite name=\"CheeseCurrency\"> 1234");
  EXPECT_EQ(shopKeys->text(), "<sprite name=\"KeyTextSprite\"> 3");

  // Each refresh reads the file again.
  record.totalCheese = 0;
  record.keys = 10;
  // Saving without another Start keeps the same text manager, so values held from the first
  // refresh would show up here.
  SaveSystem::Save(record);
  texts->RefreshShop();
  EXPECT_EQ(shopCheese->text(), "<sprite name=\"CheeseCurrency\"> 0");
  EXPECT_EQ(shopKeys->text(), "<sprite name=\"KeyTextSprite\"> 10");
}

}  // namespace
}  // namespace bv::testing
