#include "support/GameSceneFixture.h"

#include "persist/SaveData.h"
#include "persist/SaveSystem.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiImage.h"
#include "presentation/PriceTag.h"

namespace bv::testing {
namespace {

// The second skin (1250 cheese) is the one for sale, with 1300 cheese to spend.
class PriceTagTest : public GameSceneFixture {
 protected:
  void BeforeLoad() override {
    SaveData record;
    record.firstGameLaunch = false;
    record.purchasedSkins = 2;
    record.currentSkinIndex = 1;
    record.totalCheese = 1300;
    SaveSystem::Save(record);
  }
};

// A BUY shows whether the balance pays for it, from the shop's opening and as the balance
// changes in the shop (keys bought with cheese); one that cannot be paid still leads to the
// error screen, and buys nothing. The KEY button is priced the same way.
TEST_F(PriceTagTest, ABuyTheBalanceCannotPayShowsItsPriceAsShort) {
  Press("shopButton");
  const auto& caption = Get<TextLabel>("skinBuyButtons1");
  const auto& button = Get<UiImage>("skinBuyButtons1");
  EXPECT_EQ(caption.color(), Color{});
  EXPECT_EQ(button.color, Color{});

  Press("buyKeyButton");  // 250 of the 1300: 1050 left
  driver->Advance(1);
  EXPECT_EQ(caption.color(), PriceTag::kShortCaption);
  EXPECT_EQ(button.color, PriceTag::kShortButton);

  Press("skinBuyButtons1");
  EXPECT_TRUE(Shown("errorScreen"));
  EXPECT_EQ(SaveSystem::Load().purchasedSkins, 2);
  EXPECT_EQ(SaveSystem::Load().totalCheese, 1050);

  Press("errorCloseButton");
  const auto& key = Get<TextLabel>("buyKeyButton");
  for (int i = 0; i < 4; ++i) Press("buyKeyButton");  // 50 left
  driver->Advance(1);
  EXPECT_EQ(key.color(), PriceTag::kShortCaption);
  EXPECT_EQ(SaveSystem::Load().totalCheese, 50);
}

}  // namespace
}  // namespace bv::testing
