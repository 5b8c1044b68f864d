/*
 * Plays two runs in one scene, the first won and the second left through its settings, and checks
 * that the game-over title follows the latest result instead of keeping the earlier text.
 */
#include "support/GameSceneFixture.h"

#include "platform/physics/Body2D.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerEngine.h"

namespace bv {
namespace {

using testing::GameSceneFixture;

class GameOverTitleTest : public GameSceneFixture {
 protected:
  void StartRun() {
    Press("startButton");
    Seconds(2.0);
    auto& body = Get<Body2D>("player");
    // With gravity and speed both zero the chef hangs still, so it does not fall during the waits
    // that follow.
    body.SetGravityScale(0);
    body.SetVelocity({0, 0});
  }
  std::string Title() { return Get<TextLabel>("gameOverTitle").text(); }
};

TEST_F(GameOverTitleTest, AWonRunNamesTheUnlockedLevelAndAnEndedRunSaysGameOver) {
  StartRun();
  auto& chef = Get<PlayerEngine>("player");
  // The win is forced by setting the flag and calling the handler directly; the chef never climbs
  // the course.
  chef.playerWon = true;
  chef.PlayerWon();
  Seconds(5.6);
  ASSERT_TRUE(Shown("gameOverScreen"));
  EXPECT_EQ(Title(), "LEVEL 2 UNLOCKED");

  Seconds(2.6);
  Press("backToMainMenuButton");
  driver->Advance(2);
  StartRun();
  Press("gamePlaySettingsButton");
  Press("exitGameButton");
  ASSERT_TRUE(Shown("gameOverScreen"));
  EXPECT_EQ(Title(), "GAME OVER");
}

}  // namespace
}  // namespace bv
