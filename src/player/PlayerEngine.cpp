#include "player/PlayerEngine.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"

namespace bv {

void PlayerEngine::OnCreate() { rb = object().GetComponent<Body2D>(); }

void PlayerEngine::StartGameUnfreezePlayerRigidbody() {
  if (auto* body = rb.get()) body->SetGravityScale(2);
  playerStartedPlay = true;
}

void PlayerEngine::RevivePlayer() {
  const float chefY = object().position().y;
  for (SceneObject* obstacle : world().FindAllWithTag("Obstacle"))
    if (obstacle->position().y < chefY + 10) obstacle->Destroy();

  canJump = false;
  if (auto* body = rb.get()) body->SetVelocity({body->velocity().x, 0});
  jump = true;

  Vec3 p = object().position();
  object().SetPosition({p.x, p.y + 0.6f, 0});
  if (safePlatform) world().Place(safePlatform, {0, p.y + 0.6f, 0});
}

}  // namespace bv
