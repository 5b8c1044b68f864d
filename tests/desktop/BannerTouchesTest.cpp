#include "BannerTouches.h"

#include "platform/ads/SandboxAdNetwork.h"
#include "platform/engine/StaticReset.h"

#include <gtest/gtest.h>

namespace bv::desktop {
namespace {

class BannerTouchesTest : public ::testing::Test {
 protected:
  void SetUp() override { StaticReset::RunAll(); }
  void TearDown() override { StaticReset::RunAll(); }
  void ShowBanner() {
    SandboxAdNetwork& ads = SandboxAdNetwork::Shared();
    ads.InitializeSdk();
    ads.Pump(5);
    ads.CreateBanner("test-banner", BannerPosition::BottomCenter);
    ads.ShowBanner("test-banner");
    ads.Pump(5);
    ASSERT_NE(ads.visibleBanner(), nullptr);
  }
  static SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
    return e;
  }

  BannerTouches touches;
  DesktopInput::Geometry g;  // a 540 × 960 window: the banner is its bottom 75 pixels
};

// A press that starts on the banner is kept from the game to its release, wherever it slides; one
// that starts above it stays the game's over the banner; without a banner, nothing is kept.
TEST_F(BannerTouchesTest, APressBegunOnTheBannerIsTheBannersToItsRelease) {
  EXPECT_FALSE(touches.Take(Mouse(SDL_MOUSEBUTTONDOWN, 270, 940), g));  // no banner yet
  EXPECT_FALSE(touches.Take(Mouse(SDL_MOUSEBUTTONUP, 270, 940), g));
  ShowBanner();

  const struct {
    SDL_Event e;
    bool banners;
  } steps[] = {
      {Mouse(SDL_MOUSEBUTTONDOWN, 270, 940), true},
      {Mouse(SDL_MOUSEMOTION, 100, 400), true},
      {Mouse(SDL_MOUSEBUTTONUP, 100, 400), true},
      {Mouse(SDL_MOUSEMOTION, 270, 940), false},  // hovering, no press
      {Mouse(SDL_MOUSEBUTTONDOWN, 270, 880), false},  // just above the banner
      {Mouse(SDL_MOUSEMOTION, 270, 940), false},
      {Mouse(SDL_MOUSEBUTTONUP, 270, 940), false},
      {Finger(SDL_FINGERDOWN, 7, 0.9f, 0.99f), true},
      {Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f), false},
      {Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), true},
      {Finger(SDL_FINGERMOTION, 8, 0.5f, 0.99f), false},
      {Finger(SDL_FINGERUP, 7, 0.5f, 0.5f), true},
      {Finger(SDL_FINGERUP, 8, 0.5f, 0.99f), false},
      {Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), false},  // released: the finger is the game's again
  };
  for (size_t i = 0; i < std::size(steps); ++i) EXPECT_EQ(touches.Take(steps[i].e, g), steps[i].banners) << "step " << i;
}

}  // namespace
}  // namespace bv::desktop
