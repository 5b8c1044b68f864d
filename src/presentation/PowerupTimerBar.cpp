/*
 * Turns the manager's running flag and countdown for one power-up into a share of time left, then
 * sets the pictures' alpha and resizes and moves the fill to match.
 */
#include "presentation/PowerupTimerBar.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "progress/PowerupManager.h"

#include <algorithm>

namespace bv {

void PowerupTimerBar::OnFrame() {
  const PowerupManager* m = manager.get();
  if (!m) return;
  const bool running[] = {PowerupManager::cheeseJetActive, PowerupManager::shieldActive, PowerupManager::wrenchActive};
  const float timers[] = {m->jetCheeseTimer, m->shieldTimer, m->wrenchTimer};
  const int i = std::clamp(powerup, 0, 2);
  full_ = std::max(full_, timers[i]);
  left_ = running[i] && full_ > 0 ? std::clamp(timers[i] / full_, 0.f, 1.f) : 0;

  // The slot's pictures are made with the scene and never change: gathered once.
  if (!gathered_) {
    object().GetComponentsInChildren(pictures_, true);
    gathered_ = true;
  }
  for (UiImage* p : pictures_) p->color.a = running[i] ? 1 : 0;
  if (UiRect* t = track.get(), *f = fill.get(); t && f) {
    f->size.x = t->size.x * left_;
    const Vec2 c = t->center();
    // Setting the size keeps the centre, so the fill is moved as well: a track 100 wide with 0.25
    // left gets a fill 25 wide, centred 37.5 left of the track's centre.
    f->object().SetPosition({c.x - (t->size.x - f->size.x) / 2, c.y, 0});
  }
}

}  // namespace bv
