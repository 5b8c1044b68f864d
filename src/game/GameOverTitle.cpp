#include "game/GameOverTitle.h"

#include "persist/SaveSystem.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerEngine.h"

#include <string>

namespace bv {

void GameOverTitle::OnEnable() {
  TextLabel* title = object().GetComponent<TextLabel>();
  if (!title) return;
  const PlayerEngine* chef = ComponentOf<PlayerEngine>(player);
  // The completed level has already been saved as passed, so the saved level is the new one.
  title->SetText(chef && chef->playerWon ? "LEVEL " + std::to_string(SaveSystem::Load().currentLevel) + " UNLOCKED"
                                         : "GAME OVER");
}

}  // namespace bv
