#include "level/BreakablePlaytformEngine.h"

#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Body2D.h"
#include "player/PlayerEngine.h"
#include "presentation/SoundManager.h"

#include <vector>

namespace bv {
namespace {

void ReleaseVertical(Body2D& body) {
  BodyConstraints c = body.constraints();
  c.freezeY = false;
  body.SetConstraints(c);
}

}  // namespace

void BreakablePlaytformEngine::OnFirstFrame() {
  // Every breakable of a course has its first frame in the same frame, and each search walks
  // the whole scene; one search serves them all, so a long course costs one walk, not one each.
  // A result without a chef is never reused: a later world may sit at a freed one's address
  // with the same frame count, and its chef must still be found.
  struct Found {
    const World* world = nullptr;
    decltype(Time::frameCount) frame{};
    Ref<SceneObject> player;
  };
  static Found found;
  const auto frame = world().time().frameCount;
  if (found.world != &world() || found.frame != frame || !found.player) {
    found = {&world(), frame, world().FindWithTag("Player")};
  }
  player = found.player;
}

void BreakablePlaytformEngine::OnTriggerEntered(SceneObject& other) {
  if (!other.CompareTag("Player")) return;
  // Only a falling chef breaks it; one rising through it passes.
  SceneObject* chef = player ? player.get() : &other;
  const PlayerEngine* engine = chef->GetComponent<PlayerEngine>();
  if (!engine || !engine->canJump) return;
  Break();
}

void BreakablePlaytformEngine::Break() {
  Body2D* root = breakableParentRb.get();
  if (root) ReleaseVertical(*root);
  if (SoundManager* bank = SoundManager::Bank()) bank->PlayBreakableSound();
  if (!root) return;

  std::vector<Body2D*> pieces;  // the root's own body first, then those of active descendants
  root->object().GetComponentsInChildren(pieces);
  for (Body2D* piece : pieces) {
    ReleaseVertical(*piece);
    piece->AddForce({0, -Random::Range(0.f, maxForce)}, ForceMode::Impulse);
    piece->AddTorque(Random::Range(-maxTorque, maxTorque), ForceMode::Impulse);
  }
}

}  // namespace bv
