#include "ads/AdsScene.h"

#include "ads/ADS.h"
#include "ads/AdSdkInitializer.h"

namespace bv {
namespace {

using testing::AdsScene;

class ADSTest : public AdsScene {
 protected:
  ADS& banner() { return Get<ADS>("ads"); }
};

TEST_F(ADSTest, TheSdkStartsOnceAndThenBannerInterstitialAndRewardedInThatOrder) {
  StartAds();
  EXPECT_EQ(Traced("ad", "setKey"), 1);
  EXPECT_EQ(Traced("ad", "setUserId"), 1);
  std::vector<std::string> order;
  for (const auto& e : events)
    if (e.contains("kind") && (order.empty() || order.back() != e["kind"])) order.push_back(e["kind"]);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{order[0], order[1], order[2]}),
            (std::vector<std::string>{"banner", "interstitial", "rewarded"}));
  std::string unit;
  ASSERT_TRUE(ads().visibleBanner(&unit));
  EXPECT_EQ(unit, "test-banner-main");

  // A second start in the same process only adds a handler.
  Get<AdSdkInitializer>("ads").InitializeAdSdk();
  Seconds(1);
  EXPECT_EQ(Traced("ad", "setKey"), 1);
  EXPECT_EQ(Traced("ad", "init"), 1);
}

struct Rotation {
  std::vector<std::string> units;
  int from, to;
};

TEST_F(ADSTest, AFailedBannerMovesToTheNextUnitAndWrapsAfterTheLast) {
  StartAds();
  const Rotation cases[] = {{{"test-1", "test-2", "test-3"}, 2, 0}, {{"test-1", "test-2", "test-3"}, 0, 1}, {{"test-1"}, 0, 0}};
  for (const Rotation& c : cases) {
    ADS::bannerAdUnits = c.units;
    banner().currentIndex = c.from;
    events.clear();
    banner().OnBannerAdLoadFailedEvent(c.units[static_cast<size_t>(c.from)], {});
    EXPECT_EQ(banner().currentIndex, c.to);
    EXPECT_EQ(Units("show", "banner"), (std::vector<std::string>{c.units[static_cast<size_t>(c.to)]}));
  }
  // Through the network: every unit fails, the banner keeps rotating without a limit.
  Seconds(1);
  ADS::bannerAdUnits = {"test-x", "test-y"};
  banner().currentIndex = 0;
  ads().options().fillRate = 0;
  events.clear();
  banner().JumpToNextID();
  Seconds(2.1);
  EXPECT_EQ(Units("show", "banner"), (std::vector<std::string>{"test-y", "test-x", "test-y", "test-x", "test-y"}));
}

// The two late handlers are registered while the initialised notification is delivered, so
// they run only when the SDK initialises again; a scene reload leaves them with nothing to do.
TEST_F(ADSTest, LateHandlersRunOnlyOnASecondInitialisationAndNeverForAGoneScene) {
  StartAds();
  EXPECT_EQ(Traced("ad", "setParameter", "banner"), 0);
  ads().Reinitialize();
  Seconds(0.1);
  EXPECT_EQ(Traced("ad", "setParameter", "banner"), 1);
  // The start handler creates it again, and so does late handler one.
  EXPECT_EQ(Traced("ad", "create", "banner"), 3);
  Seconds(0.6);  // created again, so loaded again
  ASSERT_TRUE(ads().visibleBanner());
  EXPECT_EQ(ads().visibleBanner()->background.a, 0);

  world->LoadScene();
  Seconds(1.5);  // the new scene applies the document and hears from consent again
  events.clear();
  ads().Reinitialize();  // reaches the new scene's start handler only; under ASan, nothing freed is touched
  Seconds(1);
  EXPECT_EQ(Traced("ad", "setParameter", "banner"), 0);
  EXPECT_EQ(Traced("ad", "create", "banner"), 1);
}

}  // namespace
}  // namespace bv
