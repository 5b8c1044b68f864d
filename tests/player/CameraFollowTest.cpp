/*
 * Checks that the camera takes the chef's height when that is higher, even at time scale 0, and
 * holds still while the chef is inactive.
 */
#include "player/ChefScene.h"

namespace bv {
namespace {

class CameraFollowTest : public testing::ChefScene {};

TEST_F(CameraFollowTest, TheCameraOnlyEverMovesUp) {
  Start({.cameraY = 2});
  // The camera's x of 0.5 differs from the chef's 0, so the checks also show that only y follows.
  camera->SetPosition({0.5f, 2, -10});
  chef->SetPosition({0, 5, 0});
  Frames(1);
  EXPECT_EQ(camera->position(), Vec3(0.5f, 5, -10));

  chef->SetPosition({0, 3, 0});
  Frames(5);
  EXPECT_EQ(camera->position(), Vec3(0.5f, 5, -10));
}

TEST_F(CameraFollowTest, ItFollowsWhilePausedButNotWhileTheChefIsOff) {
  Start();
  world().SetTimeScale(0);
  chef->SetPosition({0, 8, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(camera->position().y, 8);

  chef->SetActive(false);
  chef->SetPosition({0, 12, 0});
  Frames(3);
  EXPECT_FLOAT_EQ(camera->position().y, 8);
  chef->SetActive(true);
  Frames(1);
  EXPECT_FLOAT_EQ(camera->position().y, 12);
}

}  // namespace
}  // namespace bv
