// The game's answers to the player: which moments of a real run they hear of, where they put
// them, how they shape the chef, and that reduced motion leaves only the counters' flashes.
#include "Feedback.h"

#include "Autopilot.h"
#include "support/GameSceneFixture.h"

#include "game/GameManager.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/ComfortSettings.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace bv::desktop {
namespace {

using Kind = Feedback::Kind;

class DesktopFeedback : public testing::GameSceneFixture {
 protected:
  void SetUp() override {
    GameSceneFixture::SetUp();
    feedback = std::make_unique<Feedback>(*world);
  }
  void TearDown() override {
    feedback.reset();
    GameSceneFixture::TearDown();
  }
  // The effects begun in the frames of `seconds` of the autopilot's play, with the chef's place
  // at each one's frame.
  struct Seen {
    Feedback::Effect effect;
    Vec2 chef;
  };
  std::vector<Seen> Play(double seconds) {
    app::Autopilot autopilot(*driver);
    std::vector<Seen> seen;
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      autopilot.BeforeFrame();
      driver->Advance(1);
      const Vec2 chef = world->FindWithTag("Player")->position().xy();
      for (const Feedback::Effect& e : feedback->effects())
        if (e.start == world->time().unscaledTime) seen.push_back({e, chef});
    }
    autopilot.Release();
    return seen;
  }
  std::map<Kind, int> Kinds(const std::vector<Seen>& seen) {
    std::map<Kind, int> n;
    for (const Seen& s : seen) ++n[s.effect.kind];
    return n;
  }

  std::unique_ptr<Feedback> feedback;
};

// Each catch gives a "+1" where its cheese was, next to the chef, and a flash of the cheese
// counter; each landing dust at the chef's feet.
TEST_F(DesktopFeedback, ARunAnswersEveryCatchAndLanding) {
  Press("startButton");
  const std::vector<Seen> seen = Play(20);
  std::map<Kind, int> kinds = Kinds(seen);
  ASSERT_GT(Count("cheeseCatchSound"), 0);
  ASSERT_GT(Count("jumpSound"), 0);
  EXPECT_EQ(kinds[Kind::Catch], Count("cheeseCatchSound"));
  EXPECT_EQ(kinds[Kind::Landing], Count("jumpSound") + Count("levelWonSound"));
  EXPECT_EQ(kinds[Kind::Knock], 0);
  const SceneObject& picture = *Find("playerPivoted");
  const float pictureHalfHeight = picture.GetComponent<SpriteRenderer>()->size.y * std::fabs(picture.lossyScale().y) / 2;
  int cheeseFlashes = 0;
  for (const Seen& s : seen) {
    const Vec2 offset = s.effect.at - s.chef;
    switch (s.effect.kind) {
      case Kind::Catch:
        // The cheese's own place (it bobs), within the reach of the two bodies' circles.
        EXPECT_GT(offset.Length(), 0.f);
        EXPECT_LT(offset.Length(), 0.6f);
        break;
      case Kind::Landing:
        EXPECT_NEAR(offset.x, 0, 1e-4);
        // At the soles: in the lowest tenth of the chef's picture.
        EXPECT_LT(offset.y, -0.8f * pictureHalfHeight);
        EXPECT_GE(offset.y, -pictureHalfHeight);
        break;
      case Kind::Flash:
        ASSERT_TRUE(s.effect.label);
        cheeseFlashes += s.effect.label->name() == "gameDuringCheese";
        break;
      case Kind::Knock: break;
    }
  }
  EXPECT_EQ(cheeseFlashes, Count("cheeseCatchSound"));
}

// A hazard's revive offer knocks the chef while the game stands still, for the knock's length of
// real time; the offer opens at once as before.
TEST_F(DesktopFeedback, AHazardKnocksTheChefWhileTheOfferOpens) {
  Press("startButton");
  Seconds(4);
  Get<GameManager>("GameManager").ShowObstacleReviveOption();
  ASSERT_EQ(Count("deathSound"), 1);
  EXPECT_TRUE(Shown("obstacleReviveScreen"));
  EXPECT_EQ(TimeScale(), 0);
  const Feedback::Effect& knock = feedback->effects().back();
  EXPECT_EQ(knock.kind, Kind::Knock);
  EXPECT_EQ(knock.at, world->FindWithTag("Player")->position().xy());
  const double start = knock.start;
  EXPECT_EQ(feedback->KnockShown(), 1);  // over the offer that opens

  // Shaken and tilted on the way, back to plain at its end.
  bool moved = false;
  auto knocking = [&] {
    return std::any_of(feedback->effects().begin(), feedback->effects().end(),
                       [](const Feedback::Effect& e) { return e.kind == Kind::Knock; });
  };
  while (knocking()) {
    Vec2 at{100, 100};
    float w = 50, h = 60;
    SpriteTurn turn;
    feedback->ShapeChef(at, w, h, turn, 96);
    moved |= at.x != 100 && turn.degrees != 0;
    driver->Advance(1);
  }
  EXPECT_TRUE(moved);
  EXPECT_EQ(feedback->KnockShown(), 0);
  EXPECT_NEAR(world->time().unscaledTime - start, Feedback::Duration(Kind::Knock), 1.5 / 60);
  EXPECT_EQ(TimeScale(), 0);  // the offer still holds the game
}

// After a landing the chef is squashed wider and lower on the same feet, and springs back.
TEST_F(DesktopFeedback, ALandingSquashesTheChefOnItsFeet) {
  Press("startButton");
  while (Count("jumpSound") == 0) driver->Advance(1);
  float widest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    Vec2 at{100, 100};
    float w = 50, h = 60;
    SpriteTurn turn;
    feedback->ShapeChef(at, w, h, turn, 96);
    EXPECT_NEAR(at.y + h / 2, 130, 1e-3);  // the feet stay where they are
    EXPECT_EQ(at.x, 100);
    EXPECT_EQ(turn.degrees, 0);
    EXPECT_EQ(w >= 50, h <= 60);
    widest = std::max(widest, w);
    driver->Advance(1);
  }
  EXPECT_GT(widest, 55);
  Vec2 at{100, 100};
  float w = 50, h = 60;
  SpriteTurn turn;
  feedback->ShapeChef(at, w, h, turn, 96);
  EXPECT_EQ(w, 50);  // sprung back
  EXPECT_EQ(h, 60);
}

// Reduced motion: the counters still flash, nothing moves.
TEST_F(DesktopFeedback, ReducedMotionLeavesOnlyTheFlashes) {
  Get<ComfortSettings>("ComfortSettings").ToggleReducedMotion();
  ASSERT_TRUE(ComfortSettings::ReducedMotion());
  Press("startButton");
  std::map<Kind, int> kinds = Kinds(Play(20));
  ASSERT_GT(Count("cheeseCatchSound"), 0);
  EXPECT_GE(kinds[Kind::Flash], Count("cheeseCatchSound"));
  EXPECT_EQ(kinds.size(), 1u);
  Get<GameManager>("GameManager").ShowObstacleReviveOption();
  for (const Feedback::Effect& e : feedback->effects()) EXPECT_EQ(e.kind, Kind::Flash);
}

}  // namespace
}  // namespace bv::desktop
