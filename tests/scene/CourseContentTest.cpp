// The course as the scene builds it: everything the chef must reach stays inside the view while it
// moves, hazards stand on their decks, and a bounce carries the chef well past the next deck.
#include "support/GameSceneFixture.h"

#include "level/ObstacleSpawnerBase.h"
#include "persist/SaveSystem.h"
#include "platform/physics/Body2D.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "player/CameraFollow.h"
#include "scene/CourseContent.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace bv {
namespace {

using testing::GameSceneFixture;

constexpr float kViewHalfWidth = 5.625f / 2;  // 10 units tall, 9:16

// Horizontal extent of an object's collider in world units.
struct Extent {
  float left, right;
};
Extent ExtentOf(const SceneObject& o) {
  const Collider* c = o.GetComponent<Collider>();
  const float half = c->def().shape == ColliderShape::Circle ? c->def().radius
                                                             : c->def().size.x * std::fabs(o.lossyScale().x) / 2;
  return {o.position().x - half, o.position().x + half};
}

class CourseAtLevel : public GameSceneFixture, public ::testing::WithParamInterface<int> {
 protected:
  void BeforeLoad() override {
    SaveData record;
    record.currentLevel = GetParam();
    SaveSystem::Save(record);
  }
};

TEST_P(CourseAtLevel, DecksAndHazardsStayInViewAndHazardsStandOnTheirDecks) {
  // Long enough for every moving deck to reach both of its turning points.
  for (int second = 0; second < 8; ++second) {
    Seconds(1);
    for (SceneObject* deck : world->FindAllWithTag("Platforms")) {
      if (!deck->activeInHierarchy() || !deck->GetComponent<Collider>()) continue;
      const Extent e = ExtentOf(*deck);
      EXPECT_GE(e.left, -kViewHalfWidth) << deck->name() << " at " << deck->position().y;
      EXPECT_LE(e.right, kViewHalfWidth) << deck->name() << " at " << deck->position().y;
    }
    for (const auto& o : world->objects()) {
      if (auto* spawner = o->GetComponent<ObstacleSpawnerBase>()) {
        EXPECT_EQ(static_cast<int>(spawner->obstaclePositions.size()), spawner->numberOfObstacles)
            << o->name() << " at " << o->position().y << " ran out of room";
      }
    }
    for (SceneObject* hazard : world->FindAllWithTag("Obstacle")) {
      const SceneObject* deck = hazard->parent();
      ASSERT_NE(deck, nullptr) << "a hazard must ride on its deck";
      const Extent d = ExtentOf(*deck);
      const float x = hazard->position().x;
      EXPECT_TRUE(x >= d.left && x <= d.right) << hazard->name() << " at x " << x << " off its deck";
      EXPECT_NEAR(hazard->position().y, deck->position().y + 0.65f, 1e-3f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, CourseAtLevel, ::testing::Values(1, 30, 60));

class CourseBounce : public GameSceneFixture {};

TEST_F(CourseBounce, ABounceRisesWellPastTheNextDeck) {
  Press("startButton");
  Seconds(1.95);  // the countdown: the chef is let go
  SceneObject& chef = *Find("player");
  // Drop the chef onto a deck of its own, away from the course, and follow one bounce.
  const CourseTemplates course = MakeCourseTemplates();
  SceneObject& deck = world->Place(course.cleans[0], {0, -20, 0});
  chef.SetPosition({0, -18, 0});
  Get<Body2D>("player").SetVelocity({0, 0});
  // The camera comes down with it, so the fall check measures from here.
  Find("Main Camera")->SetPosition({0, -18, -10});
  Get<CameraFollow>("Main Camera").maxYPos = -18;
  float apex = -1e9f;
  bool bounced = false;
  bool descending = false;
  for (int frame = 0; frame < 240 && !descending; ++frame) {
    driver->Advance(1);
    const float vy = Get<Body2D>("player").velocity().y;
    if (bounced) {
      apex = std::max(apex, chef.position().y);
      descending = vy < 0;
    }
    bounced = bounced || vy > 0;
  }
  ASSERT_TRUE(descending);
  const float rise = apex - deck.position().y;
  // Decks stand 2 apart; the chef must clear the next one with room to steer onto it.
  EXPECT_GT(rise, 4.2f);
  EXPECT_LT(rise, 5.0f);
}

// The fixture seeds the generator before the scene is built, so a scene test that fails fails the
// same way when run again: two builds place the same course.
class CourseRepeats : public GameSceneFixture {
 protected:
  void OnPlaced(const SceneObject& copy) override {
    placed.push_back(copy.name() + " " + std::to_string(copy.position().x) + " " + std::to_string(copy.position().y));
  }
  std::vector<std::string> placed;
};

TEST_F(CourseRepeats, TwoBuildsOfTheSceneFixturePlaceTheSameCourse) {
  const std::vector<std::string> first = placed;
  TearDown();
  placed.clear();
  SetUp();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(placed, first);
}

}  // namespace
}  // namespace bv
