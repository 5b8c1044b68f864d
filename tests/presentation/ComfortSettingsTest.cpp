#include "support/GameSceneFixture.h"

#include "platform/ui/TextLabel.h"
#include "presentation/ComfortSettings.h"

namespace bv {
namespace {

using testing::GameSceneFixture;

class ComfortSettingsTest : public GameSceneFixture {
 protected:
  void OnPlaced(const SceneObject& copy) override { rain += copy.name() == "fallingCheese"; }
  std::string Caption(const std::string& button) { return Get<TextLabel>(button).text(); }
  int rain = 0;
};

// The settings buttons change the values at once, show them on both settings screens, and the
// values outlast a scene load.
TEST_F(ComfortSettingsTest, TheButtonsCycleTheValuesAndTheyOutlastASceneLoad) {
  EXPECT_EQ(Caption("menuSteeringButton"), "STEERING \u00d71");
  EXPECT_EQ(Caption("menuMotionButton"), "MOTION: FULL");
  Press("menuSettingsButton");
  for (const char* shown : {"STEERING \u00d71.25", "STEERING \u00d71.5", "STEERING \u00d72", "STEERING \u00d70.5"}) {
    Press("menuSteeringButton");
    EXPECT_EQ(Caption("menuSteeringButton"), shown);
  }
  Press("menuMotionButton");
  EXPECT_EQ(Caption("gameplayMotionButton"), "MOTION: REDUCED");
  EXPECT_EQ(Caption("gameplaySteeringButton"), "STEERING \u00d70.5");

  world->LoadScene();
  driver->Advance(2);
  EXPECT_EQ(Caption("menuSteeringButton"), "STEERING \u00d70.5");
  EXPECT_EQ(Caption("menuMotionButton"), "MOTION: REDUCED");
}

// Reduced motion: the cheese rain stops and the title's rainbow holds still.
TEST_F(ComfortSettingsTest, ReducedMotionStopsTheRainAndTheRainbow) {
  Seconds(1);
  EXPECT_GT(rain, 0);
  auto& title = Get<TextLabel>("titleLabel");
  Press("menuSettingsButton");
  Press("menuMotionButton");
  Press("menuSettingsCloseButton");
  rain = 0;
  const Color before = title.color();
  Seconds(1);
  EXPECT_EQ(rain, 0);
  EXPECT_EQ(title.color(), before);
}

}  // namespace
}  // namespace bv
